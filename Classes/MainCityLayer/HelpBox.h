#pragma once
// The help box of the main city: a title and either one middle text (a button's help) or a
// top and a bottom text (the header figures). It takes no touches; the main city moves it
// on screen and parks it off screen.
#include "Label.h"
#include "ScreenLayer.h"
#include <string>

class CHelpBox : public eng::Layer, public eng::LayoutMemberAssigner {
public:
    static constexpr const char* kLayoutFile = "MainCityLayer/HelpLayer.ccbi";

    static CHelpBox* create();
    // A new box read from its layout (not yet placed), or null when the file is missing.
    static CHelpBox* ShowHelpBox();
    CHelpBox() = default;
    ~CHelpBox() override;

    void setTitleText(const std::string& text);
    void setTopText(const std::string& text);
    void setMidText(const std::string& text);
    void setButtomText(const std::string& text);

    // Binds the four labels (retained while bound); a missing one is logged when the box is made.
    bool onAssignMember(eng::Ref* target, const char* memberName, eng::Node* node) override;

private:
    eng::LabelTTF* m_pTitle = nullptr;
    eng::LabelTTF* m_pTop = nullptr;
    eng::LabelTTF* m_pButtom = nullptr;
    eng::LabelTTF* m_pMid = nullptr;
};

ENG_LAYOUT_LOADER(CHelpBoxLayerLoader, CHelpBox, eng::LayerLoader);
