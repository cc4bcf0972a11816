#include "platform/net/Transport.h"

#include <mutex>
#include <utility>

#include "platform/base/SharedState.h"
#include "platform/net/CurlTransport.h"

namespace net {

namespace {

struct SharedTransport {
    std::mutex mutex;
    std::shared_ptr<Transport> transport;
};

SharedTransport& sharedTransport() {
    static SharedTransport& instance = []() -> SharedTransport& {
        static SharedTransport state;
        base::SharedState::registerReset([] {
            std::shared_ptr<Transport> old;
            {
                std::lock_guard lock(state.mutex);
                old.swap(state.transport);
            }
        });
        return state;
    }();
    return instance;
}

}  // namespace

std::shared_ptr<Transport> Transport::shared() {
    SharedTransport& state = sharedTransport();
    std::lock_guard lock(state.mutex);
    if (!state.transport) state.transport = CurlTransport::create();
    return state.transport;
}

void Transport::setShared(std::shared_ptr<Transport> transport) {
    SharedTransport& state = sharedTransport();
    std::shared_ptr<Transport> old;
    {
        std::lock_guard lock(state.mutex);
        old = std::exchange(state.transport, std::move(transport));
    }
}

}  // namespace net
