/*
 * Builds a help box from its layout and switches it between a middle text alone and a top and
 * bottom text. The layout reader binds the labels one at a time through onAssignMember, and the
 * setters skip a label that was not bound.
 */
#include "MainCityLayer/HelpBox.h"
#include "Log.h"

using namespace eng;

CHelpBox* CHelpBox::create() { return createNode<CHelpBox>(); }

CHelpBox* CHelpBox::ShowHelpBox() {
    CHelpBox* box = showScreen<CHelpBox, CHelpBoxLayerLoader>("helpLayer", kLayoutFile);
    if (!box) return nullptr;
    logAssert(box->m_pTitle != nullptr, "help box: label \"title\" missing");
    logAssert(box->m_pTop != nullptr, "help box: label \"top\" missing");
    logAssert(box->m_pButtom != nullptr, "help box: label \"buttom\" missing");
    logAssert(box->m_pMid != nullptr, "help box: label \"mid\" missing");
    return box;
}

CHelpBox::~CHelpBox() {
    for (LabelTTF* l : {m_pTitle, m_pTop, m_pButtom, m_pMid})
        if (l) l->release();
}

bool CHelpBox::onAssignMember(Ref* target, const char* memberName, Node* node) {
    if (target != this) return false;
    const std::string name = memberName;
    LabelTTF** slot = name == "title" ? &m_pTitle : name == "top" ? &m_pTop : name == "buttom" ? &m_pButtom
                    : name == "mid" ? &m_pMid : nullptr;
    if (!slot) return false;
    auto* label = dynamic_cast<LabelTTF*>(node);
    if (!label) return false;
    // Retains the new label before the old one is released, so binding the same label twice cannot
    // drop its last reference.
    label->retain();
    if (*slot) (*slot)->release();
    *slot = label;
    return true;
}

void CHelpBox::setTitleText(const std::string& text) {
    if (m_pTitle) m_pTitle->setString(text);
}

void CHelpBox::setTopText(const std::string& text) {
    if (m_pTop) {
        m_pTop->setVisible(true);
        m_pTop->setString(text);
    }
    // The bottom label is not touched here. After setMidText has hidden it, setButtomText has to
    // be called as well to get the two-text look back.
    if (m_pMid) m_pMid->setVisible(false);
}

void CHelpBox::setMidText(const std::string& text) {
    if (m_pTop) m_pTop->setVisible(false);
    if (m_pButtom) m_pButtom->setVisible(false);
    if (m_pMid) {
        m_pMid->setVisible(true);
        m_pMid->setString(text);
    }
}

void CHelpBox::setButtomText(const std::string& text) {
    if (m_pButtom) {
        m_pButtom->setVisible(true);
        m_pButtom->setString(text);
    }
}
