/*
 * Builds one text input box from an optional marker, a look and a field, and adds it to the page.
 */
#include "EditBoxKit.h"
#include "Scale9Sprite.h"

namespace kit {

eng::EditBox* addEditBox(eng::Node* page, eng::Node* marker, eng::EditBoxDelegate* delegate,
                         const EditBoxLook& look, const EditBoxField& field) {
    eng::Size size = marker ? marker->getContentSize() : look.sizeWithoutMarker;
    // Taken off after the size is chosen, so it narrows the fallback size too: 300 less 20 gives
    // 280.
    size.width -= look.narrower;
    eng::Node* background = look.backgroundIsFrame ? eng::Scale9Sprite::createWithSpriteFrameName(look.background)
                                                   : eng::Scale9Sprite::create(look.background);
    eng::EditBox* box = eng::EditBox::create(size, background);
    box->setFontSize(look.fontSize);
    box->setPlaceholderFontSize(look.placeholderFontSize);
    box->setFontColor(look.fontColor);
    box->setMaxLength(look.maxLength);
    box->setReturnType(look.returnType);
    box->setPlaceHolder(field.placeholder);
    if (field.password) box->setInputFlag(eng::EditBoxInputFlag::Password);
    // The position is copied without conversion, so the box covers the marker only when the
    // marker's parent and the page share the same coordinates.
    if (marker) box->setPosition(marker->getPosition());
    if (field.tag) box->setTag(*field.tag);
    if (look.touchPriority) box->setTouchPriority(*look.touchPriority);
    box->setDelegate(delegate);
    page->addChild(box);
    return box;
}

}  // namespace kit
