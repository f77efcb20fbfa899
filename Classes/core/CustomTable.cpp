/*
 * Passes each touch event to the owner layer, if there is one, and then to the table view's own
 * handling.
 */
#include "core/CustomTable.h"

#include "korrin2d/base/Log.h"

CustomTable::~CustomTable() {
    korrin2d::log("~CustomTable()");
}

// The owner goes first, so it already knows the position when the table view's handling reports a
// row to the delegate.
bool CustomTable::onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) {
    if (ownerLayer != nullptr) {
        ownerLayer->onTouchBegan(touch, event);
    }
    return TableView::onTouchBegan(touch, event);
}

void CustomTable::onTouchMoved(korrin2d::Touch* touch, korrin2d::Event* event) {
    if (ownerLayer != nullptr) {
        ownerLayer->onTouchMoved(touch, event);
    }
    TableView::onTouchMoved(touch, event);
}

void CustomTable::onTouchEnded(korrin2d::Touch* touch, korrin2d::Event* event) {
    if (ownerLayer != nullptr) {
        ownerLayer->onTouchEnded(touch, event);
    }
    TableView::onTouchEnded(touch, event);
}

void CustomTable::onTouchCancelled(korrin2d::Touch* touch, korrin2d::Event* event) {
    if (ownerLayer != nullptr) {
        ownerLayer->onTouchCancelled(touch, event);
    }
    TableView::onTouchCancelled(touch, event);
}
