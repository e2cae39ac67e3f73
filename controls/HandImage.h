#pragma once
// Drawing of the "hand" image that the two hand-image buttons paint over their status image,
// and the description parser the plain hand-image button falls back on.
#include "UIlib.h"

namespace DuiLib {
namespace HandImage {

// Reads an image description and then a modifier string (key='value' pairs separated by
// blanks) into one record whose image name starts as the whole description.
void Parse(LPCTSTR pStrImage, LPCTSTR pStrModify, TDrawInfo& info);

// How a description whose file is not in the resource folder is drawn.
enum class Fallback {
    ParseDescription,  // parse it with Parse() and draw that
    PlainName,         // draw the given plain name with the cached record's other values
};

// Draws the description inside rcItem (clipped to rcPaint). Nothing without a manager, a
// device context or a loadable image.
void Draw(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint, LPCTSTR pStrImage,
          Fallback fallback, LPCTSTR pStrPlainName = nullptr);

// The resolved destination of a record inside rcItem.
RECT Destination(const RECT& rcItem, const TDrawInfo& info);

} // namespace HandImage
} // namespace DuiLib
