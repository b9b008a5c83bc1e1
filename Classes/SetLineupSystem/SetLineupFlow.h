#pragma once
// What the lineup page's openers need of it: how it reports back. The page itself is
// SetLineupSystem.h, opened through the page table ("SetLineupSystem").

class SetLineupSystemDelegate {
public:
    virtual ~SetLineupSystemDelegate() = default;
    virtual void afterSetLineupSystemDelegate() {}
};
