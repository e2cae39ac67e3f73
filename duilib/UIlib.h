#pragma once
// The whole UI library in one include.
#include "UIString.h"
#include "UIDefine.h"
#include "UIRender.h"
#include "UIManager.h"
#include "UIControl.h"
#include "UIContainer.h"
#include "UIScrollBar.h"
#include "UILabel.h"
#include "UIButton.h"
#include "UIDlgBuilder.h"
#include "UIBase.h"
#include "WinImplBase.h"
// Controls that live in their own modules; each header is picked up once it exists.
#if __has_include("UIDPI.h")
#include "UIDPI.h"
#endif
#if __has_include("UIResourceManager.h")
#include "UIResourceManager.h"
#endif
#if __has_include("UIEdit.h")
#include "UIEdit.h"
#endif
#if __has_include("UIRichEdit.h")
#include "UIRichEdit.h"
#endif
#if __has_include("UIList.h")
#include "UIList.h"
#endif
#if __has_include("UICombo.h")
#include "UICombo.h"
#endif
#if __has_include("UIProgress.h")
#include "UIProgress.h"
#endif
#if __has_include("UIColorPalette.h")
#include "UIColorPalette.h"
#endif
#if __has_include("UIMenu.h")
#include "UIMenu.h"
#endif
#if __has_include("UITrayIcon.h")
#include "UITrayIcon.h"
#endif
