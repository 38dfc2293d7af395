/*
 * Makes the preview view creatable at run time; construction and destruction add nothing.
 */
#include "design/BunPreviewView.h"

IMPLEMENT_DYNCREATE(CBunPreviewView, CPreviewView)

CBunPreviewView::CBunPreviewView() = default;

CBunPreviewView::~CBunPreviewView() = default;
