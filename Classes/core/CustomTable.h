// A table view that hands every single touch to the layer that owns it before handling the touch itself, so
// the owner learns where a touch began even when the touch lands on the table (a grid of several tiles per
// row finds the tile under that position once the table reports the touched row).
//
// The owner builds it inline: new CustomTable, initWithViewSize(size, nullptr), autorelease, data source and
// delegate, ownerLayer, then direction, anchor, fill order, position, addChild and reloadData.
// `ownerLayer` is not retained: the owner outlives its table, which is its child. Null: no forwarding.
// Main thread only.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/TableView.h"

class CustomTable : public korrin2d::TableView {
public:
    CustomTable() = default;
    ~CustomTable() override;
    const char* getClassName() const override { return "CustomTable"; }

    // The owner's handler runs first and its result is ignored; the table's own result for touch-began
    // decides whether the table claims the touch.
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override;
    void onTouchMoved(korrin2d::Touch* touch, korrin2d::Event* event) override;
    void onTouchEnded(korrin2d::Touch* touch, korrin2d::Event* event) override;
    void onTouchCancelled(korrin2d::Touch* touch, korrin2d::Event* event) override;

    korrin2d::Layer* ownerLayer = nullptr;
};
