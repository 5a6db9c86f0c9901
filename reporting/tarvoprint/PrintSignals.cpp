#include "reporting/tarvoprint/PrintSignals.h"

namespace printing {

PrintSignals& printSignals()
{
    // Lives as long as the process: waits and watchers may connect at any time.
    static PrintSignals* shared = new PrintSignals;
    return *shared;
}

} // namespace printing
