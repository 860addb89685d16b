/*
 * Hands a query to the SourceSearchRunner and turns the batches it delivers into a results tree.
 * Matches first queue in m_pending; showPending moves them to the tree until m_shownLines reaches
 * m_lineLimit, and the more entry raises that limit and the runner's allowance. The m_last
 * pointers name the branch that the next line joins. They and m_moreItem point into the tree, so
 * they must be reset whenever it is cleared. Opening a method or line collects the line numbers
 * the tree holds for that method and marks them in its source.
 */
#include "qt/FindInSourceWindow.h"

#include "qt/MethodSourceDialog.h"
#include "qt/SourceSearchRunner.h"

#include "host/Aliases.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <set>

namespace host::qt {

namespace {

// What each entry of the results is, and what it names.
enum Role { KindRole = Qt::UserRole, NameRole, LineRole };
// Kept under KindRole, from which activate tells what was activated; form, object and problem
// entries do nothing there.
enum Kind { FormEntry, ObjectEntry, MethodEntry, LineEntry, ProblemEntry, MoreEntry };

// The item belongs to no tree until the caller adds it. The name is stored apart from the text,
// for grouping and for reading the source; line, problem and more entries pass an empty one.
QTreeWidgetItem *entry(Kind kind, const QString &text, const std::string &name)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, KindRole, kind);
    item->setData(0, NameRole, QString::fromStdString(name));
    return item;
}

// The line's number and text, without its indentation, which the source
// view shows.
QString lineText(const SourceMatchLine &line)
{
    const std::size_t indent = std::min(line.text.find_first_not_of(" \t"), line.text.size());
    const std::string_view code = std::string_view(line.text).substr(indent);
    QString text = QString::number(line.number) + ": " + QString::fromUtf8(code.data(), qsizetype(code.size()));
    if (line.isCut())
        text += QString::fromStdString(cutLineNote(line));
    return text;
}

// Gives "1 form", but "0 forms" and "2 forms".
QString counted(std::size_t count, const char *thing)
{
    return QString::number(count) + " " + thing + (count == 1 ? "" : "s");
}

} // namespace

FindInSourceWindow::FindInSourceWindow(QWidget *parent)
    : QWidget(parent, Qt::Window),
      m_pattern(new QLineEdit(this)),
      m_ignoreCase(new QCheckBox(tr("&Ignore case"), this)),
      m_wholeWords(new QCheckBox(tr("&Whole words"), this)),
      m_fixedText(new QCheckBox(tr("Fi&xed text"), this)),
      m_aliases(new QListWidget(this)),
      m_findButton(new QPushButton(tr("&Find"), this)),
      m_results(new QTreeWidget(this)),
      m_status(new QLabel(this)),
      m_runner(new SourceSearchRunner(this))
{
    setWindowTitle(title);
    m_pattern->setPlaceholderText(tr("A regular expression, or text with Fixed text"));
    m_fixedText->setToolTip(tr("Take the pattern as text, not as a regular expression"));
    m_findButton->setDefault(true);
    m_aliases->setToolTip(tr("The aliases whose forms are searched"));
    m_results->setHeaderHidden(true);
    m_results->setUniformRowHeights(true);
    m_results->setTextElideMode(Qt::ElideRight);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *patternLabel = new QLabel(tr("&Pattern:"), this);
    patternLabel->setBuddy(m_pattern);
    auto *options = new QHBoxLayout;
    options->addWidget(m_ignoreCase);
    options->addWidget(m_wholeWords);
    options->addWidget(m_fixedText);
    options->addStretch();
    auto *query = new QGridLayout;
    query->addWidget(patternLabel, 0, 0);
    query->addWidget(m_pattern, 0, 1);
    query->addWidget(m_findButton, 0, 2);
    query->addLayout(options, 1, 1);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_aliases);
    splitter->addWidget(m_results);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, 650});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(query);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_status);
    resize(820, 560);

    connect(m_pattern, &QLineEdit::returnPressed, this, &FindInSourceWindow::find);
    // One button both starts and stops; the runner's state decides which, and find, stop and
    // finished change its caption to match.
    connect(m_findButton, &QPushButton::clicked, this, [this] { isSearching() ? stop() : find(); });
    connect(m_runner, &SourceSearchRunner::batchesArrived, this, &FindInSourceWindow::takeBatches);
    connect(m_runner, &SourceSearchRunner::finished, this, &FindInSourceWindow::finished);
    connect(m_results, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { activate(item); });
    loadAliases();
    m_status->setText(tr("Ready"));
}

FindInSourceWindow::~FindInSourceWindow() = default;

void FindInSourceWindow::open(const QString &pattern)
{
    if (!pattern.isEmpty())
        m_pattern->setText(pattern);
    show();
    raise();
    activateWindow();
    m_pattern->setFocus();
    m_pattern->selectAll();
}

// Every alias in the order of the alias file, all but PROJECT checked; a
// choice made before is kept.
void FindInSourceWindow::loadAliases()
{
    // Two sets are needed to tell a name that was checked from one that is new. If A was unchecked
    // and B was not listed before, A stays unchecked and B gets the default, which is checked
    // unless it is PROJECT.
    std::set<QString> unchecked, known;
    for (int row = 0; row < m_aliases->count(); ++row) {
        known.insert(m_aliases->item(row)->text());
        if (m_aliases->item(row)->checkState() == Qt::Unchecked)
            unchecked.insert(m_aliases->item(row)->text());
    }
    m_aliases->clear();
    for (const std::string &name : AliasConfig::instance().namesInFileOrder()) {
        const QString text = QString::fromStdString(name);
        auto *item = new QListWidgetItem(text, m_aliases);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool checked = known.count(text) ? !unchecked.count(text) : name != "PROJECT";
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

void FindInSourceWindow::showEvent(QShowEvent *event)
{
    // The list is rebuilt at each show, so new aliases appear in it, but it stays as it is while a
    // search runs.
    if (!isSearching())
        loadAliases();
    QWidget::showEvent(event);
}

bool FindInSourceWindow::isSearching() const
{
    return m_runner->isRunning();
}

void FindInSourceWindow::find()
{
    // Stopped first, since a running search would go on delivering lines into the tree that is
    // being cleared.
    m_runner->stop();
    m_results->clear();
    m_pending.clear();
    m_shownLines = m_foundLines = 0;
    m_lineLimit = linesAtATime;
    // The clear above deleted the items these point to; kept, they would make the next addLine
    // read a deleted item.
    m_moreItem = m_lastForm = m_lastObject = m_lastMethod = nullptr;

    SourceSearchRequest request;
    request.pattern = m_pattern->text().toStdString();
    request.ignoreCase = m_ignoreCase->isChecked();
    request.wholeWords = m_wholeWords->isChecked();
    request.fixedText = m_fixedText->isChecked();
    for (int row = 0; row < m_aliases->count(); ++row)
        if (m_aliases->item(row)->checkState() == Qt::Checked)
            request.aliases.push_back(m_aliases->item(row)->text().toStdString());
    if (request.pattern.empty() || request.aliases.empty()) {
        m_status->setText(request.pattern.empty() ? tr("Type what to search for.") : tr("Check an alias to search."));
        return;
    }
    // The runner's first allowance equals m_lineLimit, and activate later adds the same amount to
    // it.
    if (!m_runner->start(request, linesAtATime)) {
        m_status->setText(m_runner->error());
        return;
    }
    m_findButton->setText(tr("&Stop"));
    m_status->setText(tr("Searching…"));
}

void FindInSourceWindow::stop()
{
    if (!isSearching())
        return;
    m_runner->stop();
    m_findButton->setText(tr("&Find"));
    // m_foundLines counts the lines that arrived, shown or not. Those still in m_pending stay
    // there, and the more entry can still bring them into the tree.
    m_status->setText(tr("Stopped: %1 lines found.").arg(m_foundLines));
}

void FindInSourceWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // The first Esc ends a running search, and the next one closes the window.
        if (isSearching())
            stop();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FindInSourceWindow::takeBatches()
{
    for (SourceSearchBatch &batch : m_runner->takeBatches()) {
        for (SourceMethodMatch &method : batch.methods)
            for (SourceMatchLine &line : method.lines) {
                // The line is moved out of the batch, which is not read again for it. The empty
                // problem text is what marks this entry as a line in showPending.
                m_pending.push_back({batch.form, method.object, method.method, std::move(line), {}});
                ++m_foundLines;
            }
        for (std::string &problem : batch.problems)
            m_pending.push_back({batch.form, {}, {}, {}, std::move(problem)});
    }
    showPending();
    // Once the runner has ended, the status line is left to the totals that finished writes.
    if (isSearching())
        showProgress();
}

void FindInSourceWindow::showPending()
{
    // Painting is held back while the entries go in, so that a large batch does not repaint the
    // tree again and again.
    m_results->setUpdatesEnabled(false);
    // Problems do not count as lines, so one at the front passes even at the limit. With 10000 of
    // 10000 lines shown, a problem at the front is added, but one queued behind a line waits with
    // it, which keeps the order of arrival.
    while (!m_pending.empty() && (m_shownLines < m_lineLimit || !m_pending.front().problem.empty())) {
        const Pending &next = m_pending.front();
        if (next.problem.empty())
            addLine(next);
        else
            addProblem(next);
        // Popped after the entry is added, because next refers to the front element.
        m_pending.pop_front();
    }
    // The entry also appears when the limit is reached with nothing waiting, as the search may
    // still have lines to deliver.
    if (!m_pending.empty() || m_shownLines >= m_lineLimit)
        showMoreEntry();
    m_results->setUpdatesEnabled(true);
}

QTreeWidgetItem *FindInSourceWindow::formItem(const std::string &form)
{
    // Compared with the last form alone, so a form that comes back after another one gets a second
    // entry.
    if (!m_lastForm || m_lastForm->data(0, NameRole).toString().toStdString() != form) {
        m_lastForm = entry(FormEntry, QString::fromStdString(form), form);
        QFont bold = m_lastForm->font(0);
        bold.setBold(true);
        m_lastForm->setFont(0, bold);
        m_results->addTopLevelItem(m_lastForm);
        // Expanding has an effect only once the item is in a tree, so it follows the adding here
        // and in addLine.
        m_lastForm->setExpanded(true);
        // Otherwise an object of the same name in the new form would have its lines put under the
        // previous form.
        m_lastObject = m_lastMethod = nullptr;
    }
    return m_lastForm;
}

void FindInSourceWindow::addLine(const Pending &pending)
{
    QTreeWidgetItem *form = formItem(pending.form);
    if (!m_lastObject || m_lastObject->data(0, NameRole).toString().toStdString() != pending.object) {
        m_lastObject = entry(ObjectEntry, QString::fromStdString(pending.object), pending.object);
        form->addChild(m_lastObject);
        m_lastObject->setExpanded(true);
        // The same rule one level down: a method of this name under the previous object must not
        // take the new object's lines.
        m_lastMethod = nullptr;
    }
    if (!m_lastMethod || m_lastMethod->data(0, NameRole).toString().toStdString() != pending.method) {
        m_lastMethod = entry(MethodEntry, QString::fromStdString(pending.method), pending.method);
        m_lastObject->addChild(m_lastMethod);
        m_lastMethod->setExpanded(true);
    }
    QTreeWidgetItem *line = entry(LineEntry, lineText(pending.line), {});
    // Stored as a number so that activate and openSource need not parse it out of the shown text.
    line->setData(0, LineRole, qulonglong(pending.line.number));
    m_lastMethod->addChild(line);
    ++m_shownLines;
}

void FindInSourceWindow::addProblem(const Pending &pending)
{
    QTreeWidgetItem *problem = entry(ProblemEntry, QString::fromStdString(pending.problem), {});
    problem->setForeground(0, QColor(170, 0, 0));
    // Sits directly under its form and leaves m_lastObject and m_lastMethod alone, so lines that
    // follow can go on in the same method.
    formItem(pending.form)->addChild(problem);
}

void FindInSourceWindow::showMoreEntry()
{
    // showPending asks for the entry after each batch while the limit is reached, and one is
    // enough.
    if (m_moreItem)
        return;
    m_moreItem = entry(MoreEntry, tr("more…"), {});
    m_moreItem->setToolTip(0, tr("Show the next %1 lines").arg(linesAtATime));
    m_results->addTopLevelItem(m_moreItem);
}

void FindInSourceWindow::showProgress()
{
    // At the limit the text points to the more entry; below it the text counts the lines found so
    // far.
    m_status->setText(m_shownLines >= m_lineLimit
                          ? tr("Showing the first %1 lines; more… shows the next.").arg(m_shownLines)
                          : tr("Searching… %1 lines found.").arg(m_foundLines));
}

void FindInSourceWindow::finished(const SourceSearchTotals &totals)
{
    m_findButton->setText(tr("&Find"));
    // Totals of 1 line, 2 methods and 3 forms read "1 matching line in 2 methods; 3 forms
    // searched."
    QString text = tr("%1 in %2; %3 searched").arg(counted(totals.linesMatched, "matching line"),
                                                   counted(totals.methodsMatched, "method"),
                                                   counted(totals.formsSearched, "form"));
    if (totals.formsUnreadable)
        text += tr(", %1 could not be read").arg(totals.formsUnreadable);
    text += ".";
    m_status->setText(text);
    emit searchFinished();
}

void FindInSourceWindow::activate(QTreeWidgetItem *item)
{
    switch (item->data(0, KindRole).toInt()) {
    case MoreEntry:
        // item is this same entry and must not be used after the delete. The pointer is cleared
        // before showPending, whose showMoreEntry would otherwise return early and leave the tree
        // without an entry.
        delete m_moreItem;
        m_moreItem = nullptr;
        // With 10000 lines shown the limit becomes 20000. Lines already queued are shown first,
        // then the runner is allowed as many more.
        m_lineLimit = m_shownLines + linesAtATime;
        showPending();
        m_runner->allowMore(linesAtATime);
        if (isSearching())
            showProgress();
        break;
    case MethodEntry:
        openSource(item, item->childCount() ? item->child(0)->data(0, LineRole).toULongLong() : 1);
        break;
    case LineEntry:
        openSource(item->parent(), item->data(0, LineRole).toULongLong());
        break;
    default:
        break;
    }
}

void FindInSourceWindow::openSource(QTreeWidgetItem *methodItem, std::size_t line)
{
    // Needs a method entry, which has an object and a form above it; for a line, activate passes
    // the line's parent.
    QTreeWidgetItem *objectItem = methodItem->parent();
    QTreeWidgetItem *form = objectItem->parent();
    const std::string formName = form->data(0, NameRole).toString().toStdString();
    const std::string object = objectItem->data(0, NameRole).toString().toStdString();
    const std::string method = methodItem->data(0, NameRole).toString().toStdString();
    // A set, so a line number listed twice is marked once.
    std::set<std::size_t> marked;
    // A method's lines may have come in more than one entry of its form.
    for (int i = 0; i < form->childCount(); ++i) {
        QTreeWidgetItem *sameObject = form->child(i);
        if (sameObject->data(0, NameRole).toString().toStdString() != object)
            continue;
        for (int j = 0; j < sameObject->childCount(); ++j) {
            QTreeWidgetItem *sameMethod = sameObject->child(j);
            if (sameMethod->data(0, NameRole).toString().toStdString() != method)
                continue;
            for (int k = 0; k < sameMethod->childCount(); ++k)
                marked.insert(sameMethod->child(k)->data(0, LineRole).toULongLong());
        }
    }
    std::string source, error;
    // On failure the message goes to the status line and a source view opened earlier stays as it
    // was.
    if (!readMethodSource(formName, object, method, source, error)) {
        m_status->setText(QString::fromStdString(error));
        return;
    }
    // One source view is kept at a time; before the first the pointer is null, which delete
    // accepts.
    delete m_sourceView;
    m_sourceView = new MethodSourceDialog(QString::fromStdString(formName + " " + object + "." + method),
                                          QString::fromStdString(source), marked, line, this);
    m_sourceView->show();
}

} // namespace host::qt

#include "moc_FindInSourceWindow.cpp"
