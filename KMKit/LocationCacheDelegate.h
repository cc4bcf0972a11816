#pragma once

#include "platform/device/Location.h"

// A listener of the location cache. Its two calls are optional: a listener implements the
// small interfaces below for the calls it wants.
class LocationCacheDelegate {
public:
    virtual ~LocationCacheDelegate() = default;
};

// Told once per registration, with the first batch of fixes after registering that leaves
// the cache holding a position.
class LocationCacheFirstLocationDelegate : public virtual LocationCacheDelegate {
public:
    virtual void didFirstLocationArrived(const device::Location& location) = 0;
};

// Told after every batch of fixes that leaves the cache holding a position.
class LocationCacheUpdateDelegate : public virtual LocationCacheDelegate {
public:
    virtual void didLocationUpdated(const device::Location& location) = 0;
};
