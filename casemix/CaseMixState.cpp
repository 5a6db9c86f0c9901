/*
 * Holds one lazily created state; a reset assigns over it, so references handed out earlier stay
 * valid.
 */
#include "casemix/CaseMixState.h"

namespace casemix {

namespace {

CaseMixState& holder()
{
    static CaseMixState state;
    return state;
}

} // namespace

CaseMixState& caseMixState()
{
    return holder();
}

void resetCaseMixState()
{
    holder() = CaseMixState{};
}

} // namespace casemix
