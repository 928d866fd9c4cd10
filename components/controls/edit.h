#pragma once
// TEdit: a single-line input field. Its height always follows its font (the
// line height plus 8); entering it with the keyboard selects its whole
// text, a mouse click only places the caret; it has no length limit of its
// own. Its context menu is the platform's own, followed by the entries the
// window adds. (On Qt its selection shows only while it has the focus, and
// Shift+F10 opens the menu as the Menu key does: components/platform/qt/.)

#include <functional>
#include <string>
#include <string_view>

#include "components/controls/control.h"

namespace components {

class TEdit : public TControl {
public:
    explicit TEdit(TForm* form = nullptr);

    std::string Text() const;
    void SetText(const std::string& value);
    void SelectAll();

    // Adds an entry after the platform's own entries of the context menu (a
    // separator between them), with its key shown beside it.
    void AddMenuEntry(std::string_view text, std::string_view key, std::function<void()> chosen);

    // Called when the text changes other than by SetText: the user typed,
    // pasted, cut or undid (on Windows also a change from outside the
    // program, which comes as the user's would).
    void SetOnEdited(std::function<void()> handler) { onEdited_ = std::move(handler); }

    void ChangeScale(int numerator, int denominator) override;
    void Loaded() override;

protected:
    bool TakesFocus() const override { return true; }
    void FocusEntered(platform::FocusReason reason) override;
    void FontChanged() override;
    void TextEdited() override;

private:
    void AdjustHeight();

    std::function<void()> onEdited_;
    bool settingText_ = false;
};

}  // namespace components
