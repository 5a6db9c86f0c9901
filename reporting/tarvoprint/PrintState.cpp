#include "reporting/tarvoprint/PrintState.h"

#include "reporting/tarvoprint/ReaderProcess.h"
#include "reporting/tarvoprint/frmprintprogress.h"

namespace printing {

PrintState& printState()
{
    // Never destroyed: a reader still showing its form when the program ends stays open for the person
    // reading it.
    static PrintState* state = new PrintState;
    return *state;
}

void resetPrintState()
{
    unloadProgressWindow();
    printState() = PrintState();
}

} // namespace printing
