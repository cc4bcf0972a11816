#pragma once

// Told whether a share to WeChat went through.
class KMShareDelegate {
public:
    virtual ~KMShareDelegate() = default;
    virtual void onShareResult(bool succeeded) = 0;
};
