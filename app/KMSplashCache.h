#pragma once

#include <memory>

#include "platform/base/KeyValueStore.h"

// The disk cache of start-up pictures, in the Documents folder (not a cache folder, which the
// system may empty): the picture under its address, the picture's data under its id. The home
// refreshes it; the splash reads it at the next start.
namespace KMSplashCache {

std::shared_ptr<base::KeyValueStore> shared();

}  // namespace KMSplashCache
