#include "shell/clsSession.h"

namespace shell {

clsSession::clsSession()
    : start(QDateTime::currentDateTime())
{
}

} // namespace shell
