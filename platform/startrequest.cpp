/*
 * Holds one start request for the whole process; reading leaves it set, unsynchronized between
 * threads.
 */
#include "platform/startrequest.h"

namespace platform {

namespace {
StartRequest g_request = StartRequest::Normal;
}

StartRequest startRequest()
{
    return g_request;
}

void setStartRequest(StartRequest request)
{
    g_request = request;
}

} // namespace platform
