#pragma once
// Dialog templates: the caption, size, font and controls of each dialog, read from
// the text files of res/dialogs/ (embedded under :/dialogs/), parsed once and kept.
//
// The format, one statement a line; "#" starts a comment; texts are in double quotes
// with C escapes (\n \t \\ \" \xHH); numbers are decimal or 0x hexadecimal:
//
//   dialog <id> <x> <y> <cx> <cy> [style words]
//     caption "<text>"
//     font <points> "<face>"
//     control <kind> <id> "<text>" <x> <y> <cx> <cy> [style words] [<dispid>=<value> ...]
//   end
//
// Rectangles are in dialog units. Controls are created in the order written, which
// is the tab order. An id of -1 is a control the code never addresses (0xFFFF).
// Style words of a dialog: child (a page or form, no frame), center. Style words of a
// control: tabstop, group, disabled, hidden, readonly, multiline, wantreturn,
// password, number, autohscroll, vscroll, hscroll, sort, border, center, right,
// default, ownerdraw. <dispid>=<value> gives a property of one of the maker's
// controls its first value (a number, or a text in quotes), for example the range and
// the text after the value of a numeric field: kst.number 101 "" 10 10 40 12 4=0 5=99 6="/ 30".
//
// Kinds: pushbutton, defpushbutton, checkbox, autocheckbox, radio, autoradio,
// groupbox, ltext, ctext, rtext, picture, edit, listbox, combobox (drop-down with an
// edit field), combolist (drop-down list), scrollbar, vscrollbar, slider, spin, tab,
// listview, treeview, progress, and the maker's controls kst.edit (multi-line with
// the multiline style, or as kst.multiedit), kst.combo,
// kst.combolist, kst.list, kst.number, kst.static, kst.tab, kst.timer, kst.bmpbutton,
// kst.volume, kst.foldertree.
#include "platform/core/Geometry.h"
#include "platform/core/String.h"

#include <QFont>
#include <QVariant>

#include <utility>
#include <vector>

// Styles of controls and dialogs, with the Windows numbers.
constexpr DWORD BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2,
                BS_AUTOCHECKBOX = 0x3, BS_RADIOBUTTON = 0x4, BS_AUTORADIOBUTTON = 0x9,
                BS_GROUPBOX = 0x7, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF;
constexpr DWORD ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2, ES_MULTILINE = 0x4,
                ES_PASSWORD = 0x20, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80, ES_READONLY = 0x800,
                ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000;
constexpr DWORD SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_BITMAP = 0xE, SS_OWNERDRAW = 0xD;
constexpr DWORD LBS_NOTIFY = 0x1, LBS_SORT = 0x2, LBS_OWNERDRAWFIXED = 0x10, LBS_EXTENDEDSEL = 0x800;
constexpr DWORD CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_OWNERDRAWFIXED = 0x10,
                CBS_SORT = 0x100;
constexpr DWORD DS_CENTER = 0x0800, DS_CONTROL = 0x0400;

struct DialogControlTemplate {
    CString kind; // as written, lower case
    int id = -1;  // -1 written as 0xFFFF stays -1 here
    CString text;
    CRect rect; // dialog units
    DWORD style = 0;
    std::vector<std::pair<int, QVariant>> properties;
};

struct DialogTemplate {
    UINT id = 0;
    CString caption;
    int pointSize = 9;
    CString face;
    CRect rect; // dialog units
    DWORD style = 0;
    std::vector<DialogControlTemplate> controls;

    const DialogControlTemplate* Control(int id) const;
};

namespace DialogTemplates {
// The template of a dialog id; null when there is none.
const DialogTemplate* Find(UINT id);
// Parses template text. Each statement that cannot be read is reported in errors
// ("<source>:<line>: <what>") and its dialog is left out; the others are kept.
std::vector<DialogTemplate> Parse(const QString& text, const QString& source,
                                  QStringList* errors = nullptr);
// Adds templates (a test's own, or a file read later); a template of an id already
// known takes its place. Answers the number added.
int Add(const QString& text, const QString& source = QStringLiteral("text"),
        QStringList* errors = nullptr);
// The errors met while reading the embedded templates.
QStringList LoadErrors();
} // namespace DialogTemplates

// Dialog units to pixels, through the average character size of the dialog font, as
// Windows measures it.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }
    int X(int dlu) const;
    int Y(int dlu) const;
    QRect Map(const CRect& dlu) const;
    // The font of a dialog: the application's face at the template's size in points.
    static QFont DialogFont(int pointSize);

private:
    int m_baseX;
    int m_baseY;
};
