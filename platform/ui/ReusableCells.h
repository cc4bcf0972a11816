#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ReusePool.h"
#include "platform/ui/View.h"

namespace ui {

// The cells of a table or collection view: those in view by index path, the reuse pool they
// go back to when they leave it, and the selected index path. The owning view decides which
// index paths are in view, where their cells go and what its delegate is told.
template <class Cell>
class ReusableCells {
public:
    using Factory = typename ReusePool<Cell>::Factory;

    void registerFactory(const std::string& identifier, Factory factory) {
        pool_.registerFactory(identifier, std::move(factory));
    }
    std::shared_ptr<Cell> dequeue(const std::string& identifier) { return pool_.dequeue(identifier); }

    // Takes every cell out of view and back to the pool.
    void recycleAll() {
        const auto shown = std::move(visible_);
        visible_.clear();
        for (const auto& [indexPath, cell] : shown) recycle(cell);
    }

    // Moves the cells in view and the selection to new index paths after rows were inserted
    // or deleted: newIndexOf(old) gives the new one, or nothing for a row that is gone (its
    // cell goes back to the pool, its selection is dropped).
    template <class NewIndexOf>
    void remap(NewIndexOf newIndexOf) {
        auto shown = std::move(visible_);
        visible_.clear();
        for (auto& [indexPath, cell] : shown) {
            if (const std::optional<IndexPath> moved = newIndexOf(indexPath)) visible_[*moved] = std::move(cell);
            else recycle(cell);
        }
        if (selected_) selected_ = newIndexOf(*selected_);
    }

    // Takes the cell of one index path out of view, so that it is asked again.
    void recycleAt(const IndexPath& indexPath) {
        auto it = visible_.find(indexPath);
        if (it == visible_.end()) return;
        recycle(it->second);
        visible_.erase(it);
    }

    // Keeps in view just the cells of `wanted`, in index path order: recycles the others, moves
    // those already shown to frameOf(indexPath), and asks cellFor(indexPath) for the rest
    // (nullptr: none). A new cell goes into `host` at subview position `insertAt` (unless it is
    // there already), shows whether it is selected, and is then handed to didShow(cell, indexPath).
    template <class FrameOf, class CellFor, class DidShow>
    void showOnly(const std::set<IndexPath>& wanted, View& host, std::size_t insertAt, FrameOf frameOf, CellFor cellFor,
                  DidShow didShow) {
        for (auto it = visible_.begin(); it != visible_.end();) {
            if (wanted.count(it->first)) {
                ++it;
                continue;
            }
            recycle(it->second);
            it = visible_.erase(it);
        }
        for (const IndexPath& indexPath : wanted) {
            const Rect frame = frameOf(indexPath);
            if (auto shown = visible_.find(indexPath); shown != visible_.end()) {
                shown->second->setFrame(frame);
                continue;
            }
            std::shared_ptr<Cell> cell = cellFor(indexPath);
            if (!cell) continue;
            cell->setFrame(frame);
            if (cell->superview().get() != &host) host.insertSubview(cell, insertAt);
            showSelected(*cell, selected_ == indexPath);
            visible_[indexPath] = cell;
            didShow(*cell, indexPath);
        }
    }

    // The cell in view at an index path; nullptr for one out of view.
    std::shared_ptr<Cell> cellAt(const IndexPath& indexPath) const {
        auto it = visible_.find(indexPath);
        return it == visible_.end() ? nullptr : it->second;
    }
    std::vector<std::shared_ptr<Cell>> cells() const {
        std::vector<std::shared_ptr<Cell>> shown;
        for (const auto& [indexPath, cell] : visible_) shown.push_back(cell);
        return shown;
    }
    std::vector<IndexPath> indexPaths() const {
        std::vector<IndexPath> paths;
        for (const auto& [indexPath, cell] : visible_) paths.push_back(indexPath);
        return paths;
    }
    std::optional<IndexPath> indexPathOf(const Cell& cell) const {
        for (const auto& [indexPath, shown] : visible_) {
            if (shown.get() == &cell) return indexPath;
        }
        return std::nullopt;
    }

    std::optional<IndexPath> selected() const { return selected_; }
    // Sets the selection without touching the cells (for when they are all about to be recycled).
    void setSelected(std::optional<IndexPath> indexPath) { selected_ = indexPath; }
    // Moves the selection, showing it on the cells in view.
    void select(std::optional<IndexPath> indexPath) {
        if (selected_) {
            if (auto cell = cellAt(*selected_)) showSelected(*cell, false);
        }
        selected_ = indexPath;
        if (!indexPath) return;
        if (auto cell = cellAt(*indexPath)) showSelected(*cell, true);
    }
    // Drops the selection if it is at `indexPath`.
    void deselect(const IndexPath& indexPath) {
        if (selected_ != indexPath) return;
        if (auto cell = cellAt(indexPath)) showSelected(*cell, false);
        selected_.reset();
    }
    // A tap on `indexPath`: deselects the one selected before (then didDeselect(old)), selects
    // the tapped one (then didSelect(indexPath)).
    template <class DidDeselect, class DidSelect>
    void tap(const IndexPath& indexPath, DidDeselect didDeselect, DidSelect didSelect) {
        if (selected_ && *selected_ != indexPath) {
            const IndexPath old = *selected_;
            deselect(old);
            didDeselect(old);
        }
        select(indexPath);
        didSelect(indexPath);
    }

private:
    // Table cells take an "animated" flag with the state; collection cells do not.
    static void showSelected(Cell& cell, bool selected) {
        if constexpr (requires { cell.setSelected(selected, false); }) cell.setSelected(selected, false);
        else cell.setSelected(selected);
    }

    void recycle(const std::shared_ptr<Cell>& cell) {
        cell->removeFromSuperview();
        showSelected(*cell, false);
        pool_.put(cell);
    }

    ReusePool<Cell> pool_;
    std::map<IndexPath, std::shared_ptr<Cell>> visible_;
    std::optional<IndexPath> selected_;
};

}  // namespace ui
