/*
 * Looks up the help text for one control of the drawing editor. editorHelp takes a key and a
 * number and returns a title and two columns of text, or nothing when no entry answers. The
 * entries sit in one constant table that is searched in order, and the first entry whose key
 * matches and whose number is AnyNumber or equal to the given one wins. Before the search, two
 * keys have their numbers folded: the canvas's number becomes 0 or 1, and the size buttons' number
 * becomes 0 for the image or 1 for the text box. The strings are stored as UTF-8 literals and are
 * turned into QString only for the entry returned.
 */
#include "graphic/EditorHelp.h"

namespace tansy::graphic {

namespace {

// An entry number that answers whatever number the caller sends. The test is made from the entry
// side only. So a key whose entries are all numbered, such as tcolor, gives nothing for -1 or for
// any number other than 0 and 1.
constexpr int AnyNumber = -1;

// One hint shared as the right column of the three shape entries (pickshape, shapecolors,
// linewidth). It is kept in one place so the three texts stay identical.
constexpr char kShapeHint[] =
    "HINT: To fill the inside of a shape with a pattern, put the shape on top of the color block, make the inside of "
    "the shape transparent, merge the two, then make the background transparent.";

// The drawing area's help, for lines and for curves.
#define PAINTER_MOUSE                                                                                                    \
    "To select point - Click\nTo move point - Drag.\nTo add new point - Right click.\nTo move whole line - Ctrl + Drag.\n" \
    "To size the canvas - Shift + Arrow keys."
// The two painter macros are bare string literals, so the compiler joins PAINTER_KEYS with the
// literal written after it in the curve entry. Both painter entries share the mouse column. Only
// number 1, the curve drawing, adds the R and B keys for the control points.
#define PAINTER_KEYS "KEYBOARD:\nTo move point - Arrow keys.\nTo select next point - Enter\nTo select previous point -Backspace."

// One answer: the key, the number it answers (AnyNumber: every number), the title and the two
// columns, lines separated by line breaks.
struct Entry {
    // Compared with the caller's key exactly, case included, through QLatin1String.
    const char *key;
    // 0 or 1 chooses between two entries with the same key; AnyNumber answers every number.
    int number;
    // Plain UTF-8 text with lines split by line breaks. A column with nothing to show is written
    // as an empty literal and comes back as an empty QString.
    const char *title, *left, *right;
};

// No key here mixes AnyNumber with numbered entries, and no key and number pair appears twice.
// Each lookup therefore has at most one candidate, and the table's order does not change the
// answer. The pairs for picture1 and zoom only work together with the folding done in editorHelp.
const Entry kEntries[] = {
    {"image", AnyNumber, "Image",
     "To move - Drag.\nFor menu - Right click.\nTo select multiple images - Ctrl + Click. \n"
     "When multiple images are selected, they can be moved as one.",
     "KEYBOARD:\nTo move - Arrow keys.\nTo size - Shift + arrow keys."},
    {"picture1", 0, "Canvas", "For menu - Right click.\nTo select multiple images, drag a box round them.", ""},
    {"picture1", 1, "Cropping",
     "You do not have to put the mouse pointer on the lines. They can be moved with the mousepointer anywhere "
     "outside the cropping area.",
     "For accurate one pixel movement, position the mouse anywhere between the line you want to move and the edge of "
     "the screen, then use the arrow keys."},
    {"format", AnyNumber, "Alignments", "Align and size selected images.",
     "NOTE: Alignments and sizings are done to the last selected image. If you selected them by drawing a box, you "
     "won't know which this is. Unlock them then re-lock them using Ctrl + Click. The last image you lock is the one "
     "to which the others are aligned."},
    {"merge", AnyNumber, "Merge", "Combines the selected images into a single image.",
     "NOTE: Once merged, text, shapes and color blocks can no longer be edited separately\n"
     "If you think you might want items individually again, save as new clip first. You will then have a spare copy "
     "which is still editable."},
    {"tgraphic", AnyNumber, "Make it Graphical",
     "Turns the text box into an image.\nPros. - You can rotate and stretch the dimensions\n"
     "Cons. - You must keep the background color or you lose text definition.",
     "To display transparent text at an angle over another image, keep the text as text, rotate the other image until "
     "the text shows at the angle you want, select both and click Merge. Rotate the combination."},
    {"addblock", AnyNumber, "Color Blocks and Lines",
     "Add a block or line that you can color, shade or pattern.\n"
     "Color blocks can be used either as backgrounds or to fill shapes.",
     "To fill a shape with a pattern from a color block, put the shape on top of the block and make the inside of "
     "the shape transparent. Then merge the two."},
    {"unlock", AnyNumber, "Unlock", "Clears the selection: the selected items are no longer moved or aligned together.",
     "To select items again, Ctrl + Click each one or drag a box round them on the canvas."},
    {"spacing", AnyNumber, "Equal Spacing", "Spaces the selected items evenly, across or down.\nNeeds three or more items.", ""},
    {"tcolor", 0, "Fore Color", "Chooses the color of the text.", ""},
    {"tcolor", 1, "Back Color", "Chooses the color behind the text.", ""},
    {"tfont", AnyNumber, "Font", "Chooses the font, size and style of the text.", ""},
    {"ttransparent", AnyNumber, "Transparent", "Lets what is behind the text box show through around the letters.", ""},
    {"tborder", AnyNumber, "Border", "Draws a thin line round the text box.", ""},
    {"textin", AnyNumber, "Text Input", "Type the text of the selected text box here.\nEnter starts a new line.", ""},
    {"fontshow", AnyNumber, "Current Font", "The font of the text box, shown in its colors.", ""},
    {"rn", AnyNumber, "90", "Turns the selected image by the number of degrees in the box.",
     "Left click - clockwise\nRight click - anti-clockwise."},
    {"r90", AnyNumber, "90", "Turns the selected image by a quarter turn.", "Left click - clockwise\nRight click - anti-clockwise."},
    {"mir", AnyNumber, ">|<", "Mirrors the selected image from left to right.", ""},
    {"trans", AnyNumber, "Transparent", "Makes one color of the image transparent: click that color on the image.", ""},
    {"cropbtn", AnyNumber, "Crop", "Cuts the edges off the selected image: drag the lines to where the image should end.", ""},
    {"z", AnyNumber, "Bring to Front - Send to Back", "Puts the selected item on top of all the others, or behind all of them.", ""},
    {"erase", 0, "Erase", "Removes the selected image from the drawing.", ""},
    {"erase", 1, "Erase", "Removes the selected text box from the drawing.", ""},
    // The size buttons send their number; an even pair is the image's, an odd pair the text's.
    {"zoom", 0, "Image Sizing Controls", "+ makes it larger, - makes it smaller.\nSize keeps the proportions; Width and Height change one side.",
     "Can be clicked or held down."},
    {"zoom", 1, "Text Box Sizing Controls", "+ makes it larger, - makes it smaller.\nSize keeps the proportions; Width and Height change one side.",
     "Can be clicked or held down."},
    {"fit", AnyNumber, "Fit Screen", "Shrinks an image larger than the screen until it fits, keeping its proportions.", ""},
    {"pixels", AnyNumber, "Size", "The size of the selected image as it is shown, in pixels.", ""},
    {"trusize", AnyNumber, "True Size", "Shows the selected image at its own size again.", ""},
    {"thumb", AnyNumber, "Thumbnail", "A small view of the selected image.",
     "Useful when the image is larger than the screen or partly hidden behind other items."},
    {"clipname", AnyNumber, "Clip Name", "The name the clip shows in its row of the main window.\nEnter saves the clip.", ""},
    {"clipcolor", AnyNumber, "Clip Color", "The color of the clip's row in the main window.", ""},
    {"save", 0, "Save", "Saves the drawing into the clip it was opened from.", ""},
    {"save", 1, "Save as New Clip",
     "Saves the drawing as a new clip in the Clipboard column.\nThe clip it was opened from stays as it was.", ""},
    {"saveasfile", AnyNumber, "Save as File", "Saves the drawing as a picture file: Bitmap, GIF, JPEG or PNG.", ""},
    {"exit", AnyNumber, "Exit", "Closes the editor and returns to the main window.\nAsks first when changes are not saved.", ""},
    {"addfromclip", AnyNumber, "Graphic From Clip", "Adds the picture of another clip.\nThe main window opens: click a graphic clip there.", ""},
    {"addfromfile", AnyNumber, "Graphic From File", "Adds a picture from a file: Bitmap, JPEG, GIF or PNG.", ""},
    {"addtext", AnyNumber, "Text", "Adds a text box in the middle of the screen.\nType its text in the Text Input box.", ""},
    {"addshape", AnyNumber, "Shape", "Adds a shape: a rectangle, an ellipse, a star and more.", ""},
    {"addclipart", AnyNumber, "Clip Art", "Adds one of the program's clip art pictures.", ""},
    {"linedraw", 0, "Line Drawing", "Draw a shape of straight lines, point by point.", ""},
    {"linedraw", 1, "Curve Drawing", "Draw a shape of curved lines, point by point.", ""},
    // Shapes, colour blocks and the drawing area.
    {"pickshape", AnyNumber, "Shape", "Click a shape to give the selected shape its outline.", kShapeHint},
    {"shapecolors", AnyNumber, "Shape Colors", "The colors of the shape: its background, its line and its inside.", kShapeHint},
    {"linewidth", AnyNumber, "Line Thickness", "How thick the lines of the shape or drawing are, in pixels.", kShapeHint},
    {"blockback", AnyNumber, "Background Color", "Chooses the color of the block.", ""},
    {"ok", 0, "Draw", "Draws the gradient over the selected color block.",
     "Choose the colors, the shades, the direction and the shade width first."},
    {"ok", 1, "Reset", "Fills the block with its background color again.", ""},
    {"grad", AnyNumber, "Color Gradients", "Which way the colors change: left to right, top to bottom, or from the edge to the center.",
     "A gradient can be drawn over another one."},
    {"rainbow", AnyNumber, "Two Colors - Rainbow", "Two Color: from the first color to the second.\nRainbow: through all the colors.", ""},
    {"fromto", AnyNumber, "Two Color Gradients", "The color the gradient starts from, and the color it ends with.",
     "Used when Two Color is chosen."},
    {"shades", AnyNumber, "Shades", "How many shades the gradient has between its ends.", "More shades change more smoothly."},
    {"shadewidth", AnyNumber, "Shade Width", "How wide each line of a shade is, in pixels.", "Wider lines give broader bands."},
    {"texture", AnyNumber, "Textures",
     "Click to texture the block.\nNotes:\nYou can overwrite one texture with another.\nYou can rotate the block between texturing.",
     "You can also crop a few pixels from the left or top of the block between texturing so that you can use the same "
     "texture again but have the second offset from the first."},
    {"texturecolor", AnyNumber, "Texture Color", "Chooses the color the textures are drawn in.", ""},
    {"texturewidth", AnyNumber, "Width", "How thick the lines of a texture are: 1 or 2 pixels.", ""},
    // The drawing area: 0 a line drawing, 1 a curve drawing (its keys for the control points too).
    {"painter", 0, "Drawing Canvas", PAINTER_MOUSE, PAINTER_KEYS},
    {"painter", 1, "Drawing Canvas", PAINTER_MOUSE, PAINTER_KEYS "\nTo select red or blue points, R or B."},
    {"points", AnyNumber, "Curve Control Points", "To select - Click.\nTo move - Drag or use arrow keys.",
     "Control points vary the curvature.\nThe blue point varies the start of the line section and the red point varies "
     "the end of the line section."},
    {"polydone", AnyNumber, "Finished", "Creates an image from your drawing and returns you to the main editor.",
     "NOTES:-\n1. To re-edit your drawing right click on its image and select \"Edit Drawing\".\n"
     "2. You cannot re-edit your drawing after you merge it with another image"},
    {"xy", AnyNumber, "Point co-ordinates", "Where the selected point stands in the drawing, in pixels.", ""},
    {"openclosed", 0, "Open Line", "The line ends at its last point.", ""},
    {"openclosed", 1, "Closed Figure", "The last point joins the first, closing the figure.", ""},
    {"grid", AnyNumber, "Show Grid", "Shows a grid over the drawing area to help place the points.", ""},
    {"newline", AnyNumber, "New Line - New Figure", "Starts a new line or figure in the same drawing.",
     "The points already set stay as they are."},
    {"deletepoint", AnyNumber, "Delete Last Point", "Removes the last point set.", ""},
    {"inspect", AnyNumber, "Inspect Curve", "Hides the points and control points for 3 seconds, so you see the curve as it will be.", ""},
};

}  // namespace

// Example for zoom: 5 gives 5 / 2 = 2 and 2 % 2 = 0, the image entry, while 3 gives 1, the text
// box entry. A negative zoom number such as -3 gives -1 % 2 = -1 and finds no entry. For picture1,
// any nonzero flag selects the Cropping entry. Every other key keeps its number unchanged.
std::optional<EditorHelpText> editorHelp(const QString &key, int number)
{
    // The canvas sends its crop-mode flag; the size buttons their number (0, 1 image size,
    // 2, 3 text size, 4, 5 image width, ...).
    if (key == QLatin1String("picture1"))
        number = number != 0;
    else if (key == QLatin1String("zoom"))
        number = number / 2 % 2;
    // A linear scan over the whole table. QString values are built only from the strings of the
    // matching entry.
    for (const Entry &e : kEntries)
        if (key == QLatin1String(e.key) && (e.number == AnyNumber || e.number == number))
            return EditorHelpText{QString::fromUtf8(e.title), QString::fromUtf8(e.left), QString::fromUtf8(e.right)};
    // No entry answers. This happens for an unknown key, or for a key whose entries are all
    // numbered when none equals the number, for example save with 2.
    return std::nullopt;
}

}  // namespace tansy::graphic
