/*
 * Declares the main window: one pointer field for each control, set in the constructor, and the
 * event handlers the constructor binds to them. The form keeps the desktop only by reference, so
 * the desktop must outlive it.
 */
#pragma once

#include "platform/desktop.h"
#include "ui/framework/form.h"
#include "ui/framework/image.h"
#include "ui/framework/label.h"
#include "ui/framework/panel.h"
#include "ui/framework/timer.h"

namespace colvexa::ui {

// The main window: title strip, eight readouts, the swatch and the palette, sampled every
// 50 ms from the desktop it is given.
class TForm1 : public TForm {
public:
    // The desktop is kept as a reference, so it must outlive the form.
    explicit TForm1(platform::Desktop& desktop);

    TTimer* Timer1;
    TPanel* Panel1;
    // Label4, Label2, Label6, Label8, Label9, Label11, Label13 and Label16 show the readouts; the
    // other numbered labels are their fixed captions.
    TLabel* Label4;
    TLabel* Label3;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label6;
    TLabel* Label5;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;
    TLabel* Label10;
    TLabel* Label12;
    TLabel* Label11;
    TLabel* Label13;
    TLabel* Label14;
    TLabel* Label15;
    TLabel* Label16;
    // Image3 is the palette, Image1 the close picture, Image2 the emblem and Image4 the About
    // picture.
    TImage* Image3;
    TImage* Image1;
    TLabel* Label17;
    TImage* Image2;
    TImage* Image4;

    void Timer1Timer(TObject* Sender);
    // The mouse-down handlers all pass the press on to a window drag.
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image3MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Panel1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Label17MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image1Click(TObject* Sender);
    void Image4Click(TObject* Sender);
    void Image2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

private:
    platform::Desktop& desktop_;
};

// Starts null; RunColvexa hands it to CreateForm.
extern TForm1* Form1;

}  // namespace colvexa::ui
