/*
 * Builds a pack record from an entry; fill runs only after init succeeds, and autorelease comes
 * last.
 */
#include "download/InImageModel.h"

InImageModel* InImageModel::create(const korrin2d::ValueMap* entry) {
    if (entry == nullptr)
        return nullptr;
    auto* model = new InImageModel();
    if (!model->init()) {
        delete model;
        return nullptr;
    }
    model->fill(*entry);
    model->autorelease();
    return model;
}
