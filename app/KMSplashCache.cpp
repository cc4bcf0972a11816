/*
 * Returns the store held by a function-local base::SharedInstance. Its factory opens the store at
 * SplashScreenCache under the documents folder.
 */
#include "app/KMSplashCache.h"

#include "platform/base/AppHome.h"
#include "platform/base/SharedInstance.h"

namespace KMSplashCache {

std::shared_ptr<base::KeyValueStore> shared() {
    static base::SharedInstance<base::KeyValueStore> cache(
        [] { return std::make_shared<base::KeyValueStore>(base::AppHome::documents() / "SplashScreenCache"); });
    return cache.get();
}

}  // namespace KMSplashCache
