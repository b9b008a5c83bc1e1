#pragma once
// An edit box in place of a marker node of a layout: the marker gives its size and place
// (a layout holds no box of its own), the page gives its look and its field.
//
//   kit::EditBoxLook look;
//   look.background = "balllogin/editbox2.png";
//   look.maxLength = 16;
//   kit::addEditBox(this, m_pNameSprite, this, look, {kAccountTag, "请输入帐号  "});
#include "EditBox.h"
#include <optional>
#include <string>

namespace kit {

struct EditBoxLook {
    // A nine-slice picture: a file, or a frame of a sheet already loaded.
    std::string background;
    bool backgroundIsFrame = false;
    // The marker's size (this one without a marker), less `narrower` in width.
    eng::Size sizeWithoutMarker{300, 50};
    float narrower = 0;
    // 0: derived from the box height.
    float fontSize = 0;
    float placeholderFontSize = 0;
    eng::Color3B fontColor{255, 255, 255};
    int maxLength = 0;
    eng::KeyboardReturnType returnType = eng::KeyboardReturnType::Done;
    // Left at the box's default when unset.
    std::optional<int> touchPriority;
};

struct EditBoxField {
    std::optional<int> tag;
    std::string placeholder;
    bool password = false;
};

// The box, added to `page` on the marker's position (at the page's origin without a marker),
// telling `delegate`. The marker is left as it is.
eng::EditBox* addEditBox(eng::Node* page, eng::Node* marker, eng::EditBoxDelegate* delegate,
                         const EditBoxLook& look, const EditBoxField& field);

}  // namespace kit
