/*
 * Keeps the process-wide transport in a base::SharedInstance whose factory is
 * CurlTransport::create; shared() reads it and setShared() replaces it.
 */
#include "platform/net/Transport.h"

#include <utility>

#include "platform/base/SharedInstance.h"
#include "platform/net/CurlTransport.h"

namespace net {

namespace {

base::SharedInstance<Transport>& sharedTransport() {
    static base::SharedInstance<Transport> shared(CurlTransport::create);
    return shared;
}

}  // namespace

std::shared_ptr<Transport> Transport::shared() { return sharedTransport().get(); }

void Transport::setShared(std::shared_ptr<Transport> transport) { sharedTransport().set(std::move(transport)); }

}  // namespace net
