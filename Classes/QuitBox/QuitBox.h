#pragma once
// The back-key dialog of the main city: change account, quit or carry on. Each button
// closes the box and then tells the delegate.
#include "ScreenLayer.h"
#include "Label.h"

class QuitBoxDelegate {
public:
    virtual ~QuitBoxDelegate() = default;
    virtual void ChangeAccount() {}
    virtual void Quit() {}
    virtual void QuitCancel() {}
};

class QuitBox : public ScreenLayer {
public:
    static constexpr const char* kLayoutFile = "QuitBox.ccbi";

    static QuitBox* create();
    static QuitBox* ShowQuitBox();
    QuitBox();

    void changeDelegateFlag() { m_delegateFlag = 1; }
    int getDelegateFlag() const { return m_delegateFlag; }

    void changeaccountAction(eng::Ref* sender);
    void quitAction(eng::Ref* sender);
    void quitcancelAction(eng::Ref* sender);

    // Not owned; null until the opener sets it.
    QuitBoxDelegate* m_pDelegate = nullptr;

protected:
    void onLayoutLoaded() override;

private:
    // Closes the box, then calls `op` on the delegate taken before it went.
    void closeAndTell(void (QuitBoxDelegate::*op)());

    int m_delegateFlag = 0;
    eng::LabelTTF* m_pRemind = nullptr;
};

ENG_LAYOUT_LOADER(QuitBoxLoader, QuitBox, eng::LayerLoader);
