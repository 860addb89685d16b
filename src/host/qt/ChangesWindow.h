#pragma once

#include <QWidget>

class QLabel;
class QListView;
class QPushButton;

namespace host::qt {

class ChangesView;
class StagedFormsModel;

// The Changes window: the staged forms, each with a check box (all checked
// at first), and the selected form's changes beside them, read when it is
// selected. Apply writes the checked forms and leaves the others staged;
// Discard drops every staged form. It follows the staging while it is open.
class ChangesWindow : public QWidget {
    Q_OBJECT

public:
    explicit ChangesWindow(QWidget *parent = nullptr);
    ~ChangesWindow() override;

    StagedFormsModel *model() const { return m_model; }
    QListView *formsList() const { return m_forms; }
    ChangesView *changesView() const { return m_changes; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *discardButton() const { return m_discard; }
    QString summaryText() const;

    void apply();
    void discard();

private:
    void reload();
    void scheduleReload();
    void showSelected();
    void showCounts();

    StagedFormsModel *m_model;
    QListView *m_forms;
    ChangesView *m_changes;
    QLabel *m_summary;
    QLabel *m_outcome;
    QPushButton *m_checkAll;
    QPushButton *m_uncheckAll;
    QPushButton *m_apply;
    QPushButton *m_discard;
    int m_listener = -1;
    bool m_reloadPending = false;
};

} // namespace host::qt
