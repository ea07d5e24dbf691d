/*
 * Builds an ownership tree. Each object joins its owner's list when constructed. Its destructor
 * first deletes everything it owns, newest first, then takes itself off its owner's list.
 */
#include <algorithm>

#include "ui/framework/types.h"

namespace colvexa::ui {

TObject::TObject(TObject* owner, const char* name) : name_(name), owner_(owner) {
    if (owner_ != nullptr) {
        owner_->owned_.push_back(this);
    }
}

TObject::~TObject() {
    DestroyOwned();
    if (owner_ != nullptr) {
        auto& siblings = owner_->owned_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TObject::DestroyOwned() {
    while (!owned_.empty()) {
        delete owned_.back();  // its destructor takes it off the list
    }
}

}  // namespace colvexa::ui
