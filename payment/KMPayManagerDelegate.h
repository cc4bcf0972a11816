#pragma once

// Told the outcome of a payment handed to Alipay or WeChat Pay: YES when the payment service
// reported success. Whether the order is paid is still for the server to say.
class KMPayManagerDelegate {
public:
    virtual ~KMPayManagerDelegate() = default;
    virtual void onPayResult(bool succeeded) = 0;
};

// Optional addition to KMPayManagerDelegate: asked to check with the server when the user came
// back to the application without a payment result. A delegate without it is never asked.
class KMPayManagerCheckDelegate {
public:
    virtual ~KMPayManagerCheckDelegate() = default;
    virtual void checkPayState() = 0;
};
