/*
 * Builds a small form with an emblem, three text labels, a link and a tick image, and wires up its
 * mouse handlers. A press on the form or on any control except the tick drags the window through
 * WindowDrag, using the desktop held in desktop_. A click on the tick closes the form. The link
 * still opens its address when clicked, because it passes a press on to its handler only once the
 * press has moved past the drag distance.
 */
#include "ui/unit2.h"

#include "ui/fonts.h"
#include "ui/pictures.h"
#include "ui/window_drag.h"

namespace colvexa::ui {

// Nothing in this file assigns this global, so it stays null here.
TForm2* Form2 = nullptr;

namespace {

// Shared setup for the three text labels: each gets an opaque background, the given font and the
// given caption at left and top.
TLabel* MakeTextLabel(TControl* parent, const char* name, int left, int top, const TFont& font,
                      const char* caption) {
    auto* label = new TLabel(parent, name, left, top);
    label->UseFont(font);
    label->SetTransparent(false);
    label->SetCaption(caption);
    return label;
}

}  // namespace

TForm2::TForm2(platform::Desktop& desktop, platform::Shell& shell)
    : TForm("Form2", 445, 523, 203, 110, 0), desktop_(desktop) {
    TControl* client = Client();
    Image2 = new TImage(client, "Image2", 92, 0, 17, 17);
    Image2->SetPicture(EmblemPicture());
    Label6 = MakeTextLabel(client, "Label6", 50, 20, TitleFont(11), "Colvexa \u00a9 1.0");
    Label8 = MakeTextLabel(client, "Label8", 6, 40, WindowFont(11),
                           "Copyright \u00a9 2026 Quorlin Software");
    Label9 = MakeTextLabel(client, "Label9", 42, 60, CreditFont(11), "Written by the Colvexa team");
    // The link keeps the shell so its clicks can open the address; its font, caption and URL are
    // set after it is created.
    RzURLLabel1 = new TRzURLLabel(client, "RzURLLabel1", 20, 71, shell);
    RzURLLabel1->UseFont(LinkFont(11));
    RzURLLabel1->SetCaption("Visit Quorlin Software Website");
    RzURLLabel1->URL = COLVEXA_MAKER_URL;
    Image3 = new TImage(client, "Image3", 91, 84, 25, 25);
    Image3->SetPicture(TickPicture());
    // The cross pointer sets the tick apart as the one control that closes the form instead of
    // dragging it.
    Image3->SetCursor(TCursor::crCross);

    OnMouseDown() = Bind(this, &TForm2::FormMouseDown);
    // Each of these controls sends its presses to the same drag as the form background, so any of
    // them can move the window.
    for (TControl* control :
         std::initializer_list<TControl*>{Image2, Label6, Label8, Label9, RzURLLabel1}) {
        control->OnMouseDown = Bind(this, &TForm2::RzURLLabel1MouseDown);
    }
    Image3->OnClick = Bind(this, &TForm2::Image3Click);
}

void TForm2::Image3Click(TObject*) {
    Close();
}

void TForm2::FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
    WindowDrag(Sender, Button, X, Y, *this, desktop_);
}

// Same body as FormMouseDown; a separate method only because the controls are wired to it.
void TForm2::RzURLLabel1MouseDown(TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
    WindowDrag(Sender, Button, X, Y, *this, desktop_);
}

}  // namespace colvexa::ui
