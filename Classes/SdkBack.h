#pragma once
// Receives the channel SDK's results from the wrapper's listeners.

class CSdkBack {
public:
    static CSdkBack* sharedSdkBack();

    // Stores the login message in global_strLoginID, which the login screen polls. The message
    // carries the channel account's login data: it is never logged.
    void LoginBack(const char* msg);
    // A pay message may carry order data: only its length is logged.
    void PayBack(const char* msg);

private:
    CSdkBack() = default;
};
