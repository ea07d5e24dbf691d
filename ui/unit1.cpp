/*
 * Builds the main window's controls at fixed design positions and binds their handlers. Every 50
 * ms the timer puts the window back on top, reads the pointer and the pixel under it from the
 * desktop, and then updates the swatch and the eight readouts. A mouse-down on the form, any
 * label, the palette, the swatch or the emblem is passed on to WindowDrag. The close picture
 * closes the form, and the About picture shows Form2 modally.
 */
#include "ui/unit1.h"

#include "core/readouts.h"
#include "ui/fonts.h"
#include "ui/pictures.h"
#include "ui/unit2.h"
#include "ui/window_drag.h"

namespace colvexa::ui {

// The main window as a global; it starts null and is the variable that RunColvexa passes to
// CreateForm.
TForm1* Form1 = nullptr;

namespace {

// A readout label: the readout font, transparent, auto-sized from its design caption.
TLabel* MakeReadoutLabel(TControl* parent, const char* name, int left, int top,
                         const char* caption) {
    auto* label = new TLabel(parent, name, left, top);
    label->SetCaption(caption);
    return label;
}

// The desktop's unread-pixel value equals CLR_INVALID, so the CLR_INVALID test in Timer1Timer
// catches pixels that could not be read.
static_assert(platform::kUnreadPixel == CLR_INVALID, "an unread pixel reaches the readouts as is");

}  // namespace

TForm1::TForm1(platform::Desktop& desktop)
    : TForm("Form1", 317, 300, 150, 209, 2, TFormStyle::fsStayOnTop), desktop_(desktop) {
    TControl* client = Client();
    // Captions sit at left 0 and their values at left 35 or 36, in rows 12 design pixels apart
    // from top 16 to 100. Each value's design caption is replaced on the first tick.
    Label4 = MakeReadoutLabel(client, "Label4", 36, 16, "Label4");
    Label3 = MakeReadoutLabel(client, "Label3", 0, 16, "PIXEL:");
    Label1 = MakeReadoutLabel(client, "Label1", 0, 28, "RGB :");
    Label2 = MakeReadoutLabel(client, "Label2", 35, 28, "Label2");
    Label6 = MakeReadoutLabel(client, "Label6", 36, 40, "Label6");
    Label5 = MakeReadoutLabel(client, "Label5", 0, 40, "HTML:");
    Label7 = MakeReadoutLabel(client, "Label7", 0, 52, "HEX :");
    Label8 = MakeReadoutLabel(client, "Label8", 36, 52, "Label8");
    Label9 = MakeReadoutLabel(client, "Label9", 36, 64, "Label9");
    Label10 = MakeReadoutLabel(client, "Label10", 0, 64, "CMYK:");
    Label12 = MakeReadoutLabel(client, "Label12", 0, 76, "HSV :");
    Label11 = MakeReadoutLabel(client, "Label11", 36, 76, "Label11");
    Label13 = MakeReadoutLabel(client, "Label13", 36, 88, "Label13");
    Label14 = MakeReadoutLabel(client, "Label14", 0, 88, "YUV :");
    Label15 = MakeReadoutLabel(client, "Label15", 0, 100, "HSL :");
    Label16 = MakeReadoutLabel(client, "Label16", 36, 100, "Label16");
    // The palette lies under the last readout row (100 + 12 = 112) and is as large as its 150 x 97
    // picture.
    Image3 = new TImage(client, "Image3", 0, 112, 150, 97);
    Image3->SetPicture(PalettePicture());
    Image1 = new TImage(client, "Image1", 134, 0, 18, 17);
    Image1->SetPicture(ClosePicture());
    Image1->SetCursor(TCursor::crCross);
    Label17 = new TLabel(client, "Label17", 14, 0);
    Label17->UseFont(TitleFont(9));
    // Unlike the readouts, the title is opaque and uses the title font.
    Label17->SetTransparent(false);
    Label17->SetCaption("Colvexa \u00a9 1.0");
    // At (-2, -2) the emblem hangs 2 design pixels past the window's top-left edge.
    Image2 = new TImage(client, "Image2", -2, -2, 17, 17);
    Image2->SetPicture(EmblemPicture());
    Image4 = new TImage(client, "Image4", 114, 0, 16, 17);
    Image4->SetPicture(AboutPicture());
    Image4->SetCursor(TCursor::crCross);
    Panel1 = new TPanel(client, "Panel1", 112, 16, 38, 95);
    // The timer's interval is 50 ms.
    Timer1 = new TTimer(this, "Timer1", 50);

    OnMouseDown() = Bind(this, &TForm1::FormMouseDown);
    // All seventeen labels, the title included, share one handler that starts a window drag.
    for (TLabel* label : {Label4, Label3, Label1, Label2, Label6, Label5, Label7, Label8, Label9,
                          Label10, Label12, Label11, Label13, Label14, Label15, Label16, Label17}) {
        label->OnMouseDown = Bind(this, &TForm1::Label17MouseDown);
    }
    Image3->OnMouseDown = Bind(this, &TForm1::Image3MouseDown);
    Image2->OnMouseDown = Bind(this, &TForm1::Image2MouseDown);
    Panel1->OnMouseDown = Bind(this, &TForm1::Panel1MouseDown);
    Image1->OnClick = Bind(this, &TForm1::Image1Click);
    Image4->OnClick = Bind(this, &TForm1::Image4Click);
    Timer1->OnTimer = Bind(this, &TForm1::Timer1Timer);

    SetIcon(ApplicationPicture());
}

void TForm1::Timer1Timer(TObject*) {
    // Put back on top at every tick.
    desktop_.PlaceTopmost(*this);
    // The Readout value is the index into this array, so the order must follow that enumeration
    // rather than the on-screen order.
    TLabel* const values[kReadoutCount] = {Label4, Label2,  Label6,  Label8,
                                           Label9, Label11, Label13, Label16};
    platform::CursorPoint cursor;
    if (!desktop_.CursorPos(cursor)) {
        // Nobody knows where the pointer is, so no position and no colour are shown: an old
        // position beside a live colour read there would name a pixel nobody points at.
        Panel1->SetColor(clBtnFace);
        for (TLabel* label : values) {
            label->SetCaption(kNotRead);
        }
        return;
    }
    // The value is CLR_INVALID when the pixel could not be read, as the static_assert above
    // guarantees.
    const std::uint32_t value = desktop_.PixelAt(cursor.x, cursor.y);
    const ColorSample s = MakeColorSample(cursor.x, cursor.y, value);
    // Nobody read a colour here: the swatch keeps its default rather than show white.
    Panel1->SetColor(value == CLR_INVALID ? clBtnFace : s.ColorValue);
    // MakeReadouts calls back once for each readout with its text, which is written into that
    // readout's label.
    MakeReadouts(s, [&](Readout readout, const std::string& text) {
        values[static_cast<int>(readout)]->SetCaption(text);
    });
}

void TForm1::FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
    // All five mouse-down handlers do the same thing; which button starts a drag is for WindowDrag
    // to decide.
    WindowDrag(Sender, Button, X, Y, *this, desktop_);
}

void TForm1::Image3MouseDown(TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
    WindowDrag(Sender, Button, X, Y, *this, desktop_);
}

void TForm1::Panel1MouseDown(TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
    WindowDrag(Sender, Button, X, Y, *this, desktop_);
}

void TForm1::Label17MouseDown(TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
    WindowDrag(Sender, Button, X, Y, *this, desktop_);
}

void TForm1::Image2MouseDown(TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
    WindowDrag(Sender, Button, X, Y, *this, desktop_);
}

void TForm1::Image1Click(TObject*) {
    Close();
}

void TForm1::Image4Click(TObject*) {
    // Form2 is null until it is created, and the click does nothing then.
    if (Form2 != nullptr) {
        Form2->ShowModal();
    }
}

}  // namespace colvexa::ui
