#pragma once
// A text field. Tapping it opens editing (one box at a time); the host's keyboard
// then types into the active box through the static functions below, which tests call too.
// The box never logs its text: it may be a password or a card number.
#include "Node.h"
#include "TestHost.h"
#include "TouchDispatcher.h"
#include <string>

namespace eng {

class EditBox;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) { (void)box; }
    virtual void editBoxEditingDidEnd(EditBox* box) { (void)box; }
    // After each change the player makes, with the whole text.
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) { (void)box; (void)text; }
    virtual void editBoxReturn(EditBox* box) { (void)box; }
    // The keyboard went away (return pressed or keyboard closed), after editing ended.
    virtual void editBoxKeyboardDidHide(EditBox* box) { (void)box; }
};

// The keyboard the host shows; Any allows several lines, every other mode one.
enum class EditBoxInputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
enum class EditBoxInputFlag { None = -1, Password, Sensitive, InitialCapsWord, InitialCapsSentence, InitialCapsAllCharacters };
enum class KeyboardReturnType { Default, Done, Send, Search, Go };

class EditBox : public Node, public TouchDelegate, public LabelProtocol {
public:
    // Shown in place of each character of a password.
    static constexpr const char* kPasswordBullet = "\u25CF";
    static constexpr int kDefaultTouchPriority = -128;

    // The background (any node, usually a nine-slice sprite) is sized to the box; may be null.
    static EditBox* create(const Size& size, Node* background);
    EditBox();
    ~EditBox() override;
    bool initWithSizeAndBackground(const Size& size, Node* background);

    // Set by code, never cut to the maximum length and never reported as a change.
    void setText(const std::string& utf8);
    const std::string& getText() const { return m_text; }
    void setPlaceHolder(const std::string& s) { m_placeholder = s; }
    const std::string& getPlaceHolder() const { return m_placeholder; }
    // What the player sees: the placeholder when empty, bullets for a password, else the text.
    std::string displayedText() const;
    bool isShowingPlaceholder() const { return m_text.empty(); }

    void setFont(const std::string& name, float size) { m_fontName = name; m_fontSize = size; }
    void setFontName(const std::string& name) { m_fontName = name; }
    // 0 derives the size from the box height.
    void setFontSize(float size) { m_fontSize = size; }
    const std::string& getFontName() const { return m_fontName; }
    float getFontSize() const { return m_fontSize; }
    float effectiveFontSize() const;
    void setPlaceholderFont(const std::string& name, float size) { m_placeholderFontName = name; m_placeholderFontSize = size; }
    void setPlaceholderFontSize(float size) { m_placeholderFontSize = size; }
    const std::string& getPlaceholderFontName() const { return m_placeholderFontName; }
    float getPlaceholderFontSize() const { return m_placeholderFontSize; }
    void setFontColor(const Color3B& c) { m_fontColor = c; }
    const Color3B& getFontColor() const { return m_fontColor; }
    void setPlaceholderFontColor(const Color3B& c) { m_placeholderColor = c; }
    const Color3B& getPlaceholderFontColor() const { return m_placeholderColor; }

    // Most characters the player may type; 0 or less for no limit. Characters are UTF-8 code
    // points, not bytes: "你好" is two, and a multi-byte character is never cut in half.
    void setMaxLength(int n) { m_maxLength = n; }
    int getMaxLength() const { return m_maxLength; }
    // Numeric, phone and decimal keyboards only give their own characters; no mode but Any
    // gives line breaks.
    void setInputMode(EditBoxInputMode m) { m_inputMode = m; }
    EditBoxInputMode getInputMode() const { return m_inputMode; }
    void setInputFlag(EditBoxInputFlag f) { m_inputFlag = f; }
    EditBoxInputFlag getInputFlag() const { return m_inputFlag; }
    bool isPasswordInput() const { return m_inputFlag == EditBoxInputFlag::Password; }
    void setReturnType(KeyboardReturnType t) { m_returnType = t; }
    KeyboardReturnType getReturnType() const { return m_returnType; }

    void setTouchPriority(int p);
    int getTouchPriority() const { return m_touchPriority; }
    // A disabled box takes no touches and cannot be opened.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    void setDelegate(EditBoxDelegate* d) { m_delegate = d; }
    EditBoxDelegate* getDelegate() const { return m_delegate; }
    Node* getBackground() const { return m_background; }
    // Also sizes the background.
    void setContentSize(const Size& s) override;
    void setPreferredSize(const Size& s) { setContentSize(s); }

    // Opens editing on this box, ending it on any other first.
    void beginEditing();
    // Ends editing on this box (the keyboard stays up when another box takes over).
    void endEditing();
    bool isEditing() const { return activeBox() == this; }

    // The host keyboard. Each works on the active box and does nothing without one.
    static EditBox* activeBox();
    // Appends what fits under the maximum length and the input mode; reports a change when
    // anything was added. Returns the number of characters added. An ill-formed part of the
    // text is typed as U+FFFD.
    static size_t typeText(const std::string& utf8);
    // Removes the last whole character; false when there was nothing to remove.
    static bool deleteBackward();
    // The return key: the return callback, then editing ends and the keyboard hides.
    static bool pressReturn();
    // The player closes the keyboard: editing ends.
    static bool hideKeyboard();

    // Number of UTF-8 characters; an ill-formed part counts as one (see Utf8.h).
    static size_t utf8Length(const std::string& s);
    // The first n characters.
    static std::string utf8Prefix(const std::string& s, size_t n);

    void setString(const std::string& s) override { setText(s); }
    const std::string& getString() const override { return m_text; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onEnter() override;
    // Leaving the stage closes editing without telling the delegate.
    void onExit() override;

private:
    bool hit(const Point& world) const;
    // The characters of a typed piece that this box accepts.
    std::string filterTyped(const std::string& utf8) const;
    void finishEditing(bool hideKeyboard);

    std::string m_text, m_placeholder;
    std::string m_fontName = "Helvetica", m_placeholderFontName = "Helvetica";
    float m_fontSize = 0, m_placeholderFontSize = 0;
    Color3B m_fontColor{255, 255, 255};
    Color3B m_placeholderColor{128, 128, 128};
    int m_maxLength = 0;
    EditBoxInputMode m_inputMode = EditBoxInputMode::SingleLine;
    EditBoxInputFlag m_inputFlag = EditBoxInputFlag::None;
    KeyboardReturnType m_returnType = KeyboardReturnType::Default;
    int m_touchPriority = kDefaultTouchPriority;
    bool m_enabled = true;
    EditBoxDelegate* m_delegate = nullptr;
    Node* m_background = nullptr;
};

} // namespace eng
