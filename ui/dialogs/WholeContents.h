#pragma once
// A window whose texts wrap gets no minimum size from its layout (the height it needs depends on
// its width), so a small screen, a large scale factor or the window manager could squeeze it
// until its lines overlap and lose their lower halves. KeepContentsWhole gives such a window, for
// as long as it lives, the width its layout asks for (and its whole title) and the height it
// needs at that width.

class QWidget;

void KeepContentsWhole(QWidget* window);
