/*
 * The three buttons share one path: each hands its delegate method to closeAndTell, which closes
 * the box before calling it.
 */
#include "QuitBox.h"

using namespace eng;

QuitBox* QuitBox::create() { return createNode<QuitBox>(); }

QuitBox* QuitBox::ShowQuitBox() { return showScreen<QuitBox, QuitBoxLoader>("QuitBox", kLayoutFile); }

QuitBox::QuitBox() : ScreenLayer(ScreenKind::Dialog) {
    addMember("remind", m_pRemind);
    addMenuSelector("changeaccountAction", ENG_MENU(QuitBox::changeaccountAction));
    addMenuSelector("quitAction", ENG_MENU(QuitBox::quitAction));
    addMenuSelector("quitcancelAction", ENG_MENU(QuitBox::quitcancelAction));
}

// Loading the layout resets the flag, so changeDelegateFlag has an effect only when called
// afterwards.
void QuitBox::onLayoutLoaded() { m_delegateFlag = 0; }

void QuitBox::closeAndTell(void (QuitBoxDelegate::*op)()) {
    // The guard keeps the box alive while it closes itself.
    RefGuard self(this);
    QuitBoxDelegate* delegate = m_pDelegate;
    closeScreen();
    if (delegate) (delegate->*op)();
}

void QuitBox::changeaccountAction(Ref*) { closeAndTell(&QuitBoxDelegate::ChangeAccount); }
void QuitBox::quitAction(Ref*) { closeAndTell(&QuitBoxDelegate::Quit); }
void QuitBox::quitcancelAction(Ref*) { closeAndTell(&QuitBoxDelegate::QuitCancel); }
