/*
 * Builds the one ShellState on first use and hands out references to it; resetShellState destroys
 * that object, so earlier references must not outlive it.
 */
#include "shell/ShellState.h"

#include "shell/MainWindow.h"

#include <QWidget>

namespace shell {

// Defined here, where MainWindow and QWidget are complete, because the unique_ptr members must be
// able to delete them.
ShellState::ShellState() = default;
ShellState::~ShellState() = default;

namespace {

std::unique_ptr<ShellState>& holder()
{
    static std::unique_ptr<ShellState> state = std::make_unique<ShellState>();
    return state;
}

} // namespace

ShellState& shellState()
{
    return *holder();
}

void resetShellState()
{
    holder() = std::make_unique<ShellState>();
}

} // namespace shell
