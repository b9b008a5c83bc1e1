#pragma once
// How the level-up, promotion, equipment-bag and strengthen pages report back to the page that
// opened them. Every operation does nothing unless the opener overrides it.

class CPlayerUpgradeDelegate {
public:
    virtual ~CPlayerUpgradeDelegate() = default;
    // The level-up page closed after setPlayerPageUseDelegate.
    virtual void callBackToPlayerPage() {}
    // The level-up page closed after setLineUpPageUseDelegate.
    virtual void callBackToSetLineUpPage() {}
};

class CPlayerPromoteStepDelegate {
public:
    virtual ~CPlayerPromoteStepDelegate() = default;
    virtual void callBackToPlayerPage() {}
    virtual void callBackToSetLineUpPage() {}
};

class CEquipmentSystemLayerDelegate {
public:
    virtual ~CEquipmentSystemLayerDelegate() = default;
    // The bag closed after setCallDelegete.
    virtual void callEquipmentClose() {}
};

class CStrenghenPageDelegate {
public:
    virtual ~CStrenghenPageDelegate() = default;
    // Closed after an item was strengthened.
    virtual void callUpdateEquipmentPage() {}
    virtual void callNoUpdateEquipmentPage() {}
    // The change button: the worn item's slot (0 cap .. 4 shoes, -1 unknown).
    virtual void callChangeEquipment(int slot) { (void)slot; }
};
