#pragma once

#include "host/frontend/SourceSearch.h"

#include <QWidget>

#include <deque>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace host::qt {

class MethodSourceDialog;
class SourceSearchRunner;

// The host's Find in Source window: a pattern, its options and the aliases
// to search; the results arrive while the search runs, grouped form ->
// object -> method -> line, a screenful of lines at a time (then a "more…"
// entry). A double click on a method or a line opens the method's source,
// read-only, its matching lines marked. Esc or Stop ends a search at once.
class FindInSourceWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *title = "Find in Source";
    // The lines shown before a "more…" entry, and shown more by each.
    static constexpr std::size_t linesAtATime = 10000;

    explicit FindInSourceWindow(QWidget *parent = nullptr);
    ~FindInSourceWindow() override;

    // Shows the window with the pattern field in focus, `pattern` in it when
    // given.
    void open(const QString &pattern = QString());
    // Starts a search of the pattern field's text.
    void find();
    void stop();
    bool isSearching() const;

    QLineEdit *patternField() const { return m_pattern; }
    QCheckBox *ignoreCaseBox() const { return m_ignoreCase; }
    QCheckBox *wholeWordsBox() const { return m_wholeWords; }
    QCheckBox *fixedTextBox() const { return m_fixedText; }
    QListWidget *aliasList() const { return m_aliases; }
    QTreeWidget *results() const { return m_results; }
    QPushButton *findButton() const { return m_findButton; }
    QLabel *statusLabel() const { return m_status; }
    // The source view opened last; nullptr before any.
    MethodSourceDialog *sourceView() const { return m_sourceView; }

signals:
    void searchFinished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // A line, or a problem, waiting to be shown.
    struct Pending {
        std::string form, object, method;
        SourceMatchLine line;
        std::string problem;
    };

    void loadAliases();
    void takeBatches();
    void showPending();
    void addLine(const Pending &pending);
    void addProblem(const Pending &pending);
    QTreeWidgetItem *formItem(const std::string &form);
    void showMoreEntry();
    void finished(const SourceSearchTotals &totals);
    void activate(QTreeWidgetItem *item);
    void openSource(QTreeWidgetItem *methodItem, std::size_t line);
    void showProgress();

    QLineEdit *m_pattern;
    QCheckBox *m_ignoreCase;
    QCheckBox *m_wholeWords;
    QCheckBox *m_fixedText;
    QListWidget *m_aliases;
    QPushButton *m_findButton;
    QTreeWidget *m_results;
    QLabel *m_status;
    SourceSearchRunner *m_runner;
    MethodSourceDialog *m_sourceView = nullptr;

    std::deque<Pending> m_pending;
    std::size_t m_shownLines = 0;
    std::size_t m_lineLimit = linesAtATime;
    std::size_t m_foundLines = 0;
    QTreeWidgetItem *m_moreItem = nullptr;
    QTreeWidgetItem *m_lastForm = nullptr;
    QTreeWidgetItem *m_lastObject = nullptr;
    QTreeWidgetItem *m_lastMethod = nullptr;
};

} // namespace host::qt
