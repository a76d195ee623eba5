#pragma once

// A view that shows one item of a collection view. The collection view makes cells through
// the factory registered for their reuse identifier, and hands them out again for other items
// once they have scrolled away; prepareForReuse runs before a used cell is handed out again.

#include <string>

#include "platform/ui/View.h"

namespace ui {

class CollectionViewCell : public View {
public:
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // The item shown now (-1 while in the reuse pool).
    int index() const { return index_; }
    virtual void prepareForReuse() {}

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
    int index_ = -1;
};

}  // namespace ui
