/*
 * Bundle::main hands out one Bundle made on first use by freshBundle. Its resource directory comes
 * from KAMURO_RESOURCES or, when that is unset or empty, from KAMURO_RESOURCE_DIR.
 */
#include "platform/base/Bundle.h"

#include <cstdlib>

#include "platform/base/SharedValue.h"

namespace base {

namespace {
Bundle freshBundle() {
    Bundle bundle;
    const char* resources = std::getenv("KAMURO_RESOURCES");
    bundle.resourceDirectory = resources && *resources ? resources : KAMURO_RESOURCE_DIR;
    return bundle;
}
}  // namespace

Bundle& Bundle::main() {
    static SharedValue<Bundle> bundle(freshBundle);
    return *bundle;
}

}  // namespace base
