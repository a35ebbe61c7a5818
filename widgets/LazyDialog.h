#pragma once
// A dialog made the first time it is needed and owned from then on. Where no native file
// dialog exists (the offscreen platform, a plain X session) every QFileDialog builds a
// file-system model whose thread watches the dialog's folder, and every watch is one more
// descriptor the GUI thread's event loop polls on each pass; a window holding a score of
// dialogs it may never open pays for them all the time. The owner gives the factory that
// builds the dialog with its settings and connections (taking any value the dialog needs
// from the owner's construction, such as its start directory, into the factory); the
// first get() or -> runs it. The dialog goes with its holder.

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// A file dialog without parent or caption, opening in directory, as the program's own
// file dialogs are made; without name filters it keeps Qt's own until its owner sets them.
QFileDialog* newFileDialog(const QString& directory, QFileDialog::FileMode fileMode,
                           QFileDialog::AcceptMode acceptMode,
                           const QStringList& nameFilters = QStringList());

template <class D>
class LazyDialog {
public:
    using Factory = std::function<D*()>;

    LazyDialog() = default;
    explicit LazyDialog(Factory make) : make(std::move(make)) {}
    ~LazyDialog() { reset(); }
    LazyDialog(const LazyDialog&) = delete;
    LazyDialog& operator=(const LazyDialog&) = delete;

    // The factory of a holder that cannot give it at its own construction (it needs the
    // owner's widgets); it replaces no dialog already built.
    void setFactory(Factory f) { make = std::move(f); }

    // The dialog, built now if it is not yet.
    D* get()
    {
        if (!dialog && make)
            dialog = make();
        return dialog;
    }
    D* operator->() { return get(); }
    D& operator*() { return *get(); }

    // The dialog if it has been built, else null; builds nothing.
    D* built() const { return dialog; }

    // Deletes the dialog if it was built; the next get() builds a new one.
    void reset()
    {
        static_assert(sizeof(D) > 0, "the dialog's class must be complete where it is deleted");
        delete dialog;
        dialog = nullptr;
    }

    // Gives the dialog, if built, to the caller, who then disposes of it.
    D* release() { return std::exchange(dialog, nullptr); }

private:
    Factory make;
    D* dialog = nullptr;
};
