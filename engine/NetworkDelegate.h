/*
 * Gives a class ready-made hooks for a TCP socket being linked, shut or read from, with bodies
 * that ignore their arguments, so a subclass overrides just the events it cares about.
 */
#pragma once
// Network-event interface every layer carries; nothing calls it and every default answers true.

class NetworkDelegate {
public:
    virtual ~NetworkDelegate() = default;
    virtual bool OnEventTCPSocketLink(unsigned short wSocketID, int nErrorCode) {
        (void)wSocketID; (void)nErrorCode;
        return true;
    }
    virtual bool OnEventTCPSocketShut(unsigned short wSocketID, unsigned char cbShutReason) {
        (void)wSocketID; (void)cbShutReason;
        return true;
    }
    // The default neither reads nor frees pData.
    virtual bool OnEventTCPSocketRead(unsigned short wSocketID, unsigned short wMainCmdID, unsigned short wSubCmdID,
                                      void* pData, unsigned short wDataSize) {
        (void)wSocketID; (void)wMainCmdID; (void)wSubCmdID; (void)pData; (void)wDataSize;
        return true;
    }
};
