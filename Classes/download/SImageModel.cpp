/*
 * Turns a pack entry into a record whose members are plain strings and one integer.
 */
#include "download/SImageModel.h"

namespace {

// A missing key gives an empty string, so fill always overwrites every member.
std::string text(const korrin2d::ValueMap& entry, const char* key) {
    auto found = entry.find(key);
    return found == entry.end() ? std::string() : found->second.asString();
}

}  // namespace

SImageModel* SImageModel::create(const korrin2d::ValueMap* entry) {
    if (entry == nullptr)
        return nullptr;
    auto* model = new SImageModel();
    if (!model->init()) {
        delete model;
        return nullptr;
    }
    model->fill(*entry);
    model->autorelease();
    return model;
}

void SImageModel::fill(const korrin2d::ValueMap& entry) {
    id = text(entry, "id");
    folder = text(entry, "folder");
    filename = text(entry, "filename");
    path = text(entry, "path");
    // Goes through text first, so a version stored as "12" becomes 12.
    version = korrin2d::Value(text(entry, "version")).asInt();
    state = text(entry, "state");
}
