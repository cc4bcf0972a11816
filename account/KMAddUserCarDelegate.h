#pragma once

// Told by the car form that a car was added, just before the form closes.
class KMAddUserCarDelegate {
public:
    virtual ~KMAddUserCarDelegate() = default;
    virtual void addUserCarSuccess() = 0;
};
