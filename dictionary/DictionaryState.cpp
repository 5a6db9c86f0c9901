/*
 * Keeps one state for the process; a reset replaces its contents, not the object.
 */
#include "dictionary/DictionaryState.h"

namespace dictionary {

namespace {
DictionaryState state;
} // namespace

DictionaryState& dictionaryState()
{
    return state;
}

void resetDictionaryState()
{
    state = DictionaryState();
}

} // namespace dictionary
