/*
 * Holds the library's single state object, built on first use and shared by reference with its
 * callers.
 */
#include "validation/LibraryState.h"

namespace validation {

namespace {

LibraryState& stateObject()
{
    static LibraryState state;
    return state;
}

} // namespace

LibraryState& libraryState()
{
    return stateObject();
}

void resetLibraryState()
{
    // Assigns into the same object, so references obtained earlier stay valid.
    stateObject() = LibraryState{};
}

} // namespace validation
