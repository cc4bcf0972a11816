#pragma once

#include <memory>

#include "platform/net/Operation.h"

namespace net {

// The HTTP layer under the application: sends a request and later runs its completion on
// the UI thread, never inside send(). The process uses one shared transport: libcurl unless
// a test installs a fake.
class Transport {
public:
    virtual ~Transport() = default;

    virtual std::shared_ptr<Operation> send(Request request, Operation::Completion completion) = 0;

    static std::shared_ptr<Transport> shared();
    static void setShared(std::shared_ptr<Transport> transport);
};

}  // namespace net
