/*
 * Shows the forms of each alias in a tree and, beside it, the current item's properties, a
 * method's source or a plain message. reload lists aliases and file names; fillForm reads a form's
 * outline when its item is expanded, selected or looked up, and keeps it in m_forms under the
 * item's address. Items below a form carry just an object index and, for methods, a name, which
 * showItem looks up in that outline. The tree and m_forms must therefore be emptied together.
 */
#include "qt/FormExplorer.h"

#include "qt/SourceHighlighter.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace host::qt {

namespace {

// Qt keeps the type numbers below UserType for itself.
enum Kind { AliasItem = QTreeWidgetItem::UserType, FormItem, ObjectItem, MethodItem };
// Where an item's form, object and method are found.
constexpr int FileRole = Qt::UserRole;
// Two roles have a second use: an alias item keeps its problem text in FileRole, and a form that
// could not be read keeps the error in ObjectRole, where a form that was read has index 0.
constexpr int ObjectRole = Qt::UserRole + 1;
constexpr int MethodRole = Qt::UserRole + 2;

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

// A form item opens like any other before its file is read, when it opens.
void markUnread(QTreeWidgetItem *item)
{
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

} // namespace

FormExplorer::FormExplorer(QWidget *parent)
    : QDialog(parent), m_tree(new QTreeWidget(this)), m_shown(new QStackedWidget(this)),
      m_source(new QTextBrowser(this)), m_highlighter(new SourceHighlighter(m_source->document())),
      m_details(new QTreeWidget(this)), m_problem(new QLabel(this))
{
    setWindowTitle(tr("Form Explorer"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({tr("Name"), tr("Class")});
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_tree->setUniformRowHeights(true);
    // Alias items come through here too; fillForm passes over them.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        fillForm(item);
        m_tree->resizeColumnToContents(0);
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { showItem(item); });

    m_source->setReadOnly(true);
    m_source->setOpenLinks(false);
    m_source->setLineWrapMode(QTextEdit::NoWrap);
    m_source->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tabs are as wide as four spaces of the font in use, so this has to follow setFont.
    m_source->setTabStopDistance(4 * QFontMetricsF(m_source->font()).horizontalAdvance(' '));
    m_details->setColumnCount(2);
    m_details->setHeaderLabels({tr("Property"), tr("Value")});
    m_details->setRootIsDecorated(false);
    m_problem->setWordWrap(true);
    m_problem->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_shown->addWidget(m_details);
    m_shown->addWidget(m_source);
    m_shown->addWidget(m_problem);

    auto *split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(m_shown);
    split->setStretchFactor(1, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *again = buttons->addButton(tr("&Reload"), QDialogButtonBox::ActionRole);
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    // A dialog's buttons are auto-default otherwise, and Enter pressed in the tree would set one
    // off.
    for (QPushButton *button : {again, close})
        button->setAutoDefault(false);
    connect(again, &QPushButton::clicked, this, &FormExplorer::reload);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);

    // The window takes at most nine tenths of the screen: where 1000 by 700 is available it
    // becomes 900 by 630, split into 360 for the tree and 540 for the rest.
    const QRect screen = (parent ? parent->screen() : this->screen())->availableGeometry();
    resize(std::min(1100, screen.width() * 9 / 10), std::min(720, screen.height() * 9 / 10));
    split->setSizes({width() * 2 / 5, width() * 3 / 5});
    reload();
}

FormExplorer::~FormExplorer() = default;

void FormExplorer::reload()
{
    // The keys are addresses of tree items. A new item could get the address of a deleted one and
    // would then pass for a form already read.
    m_forms.clear();
    m_tree->clear();
    for (const AliasForms &alias : aliasForms()) {
        auto *aliasItem = new QTreeWidgetItem(m_tree, {text(":" + alias.alias + ":"), tr("alias")},
                                              AliasItem);
        aliasItem->setToolTip(0, text(alias.directory));
        if (!alias.problem.empty())
            aliasItem->setData(0, FileRole, text(alias.problem));
        for (const std::string &file : alias.files) {
            auto *form = new QTreeWidgetItem(aliasItem, {text(file), tr("form")}, FormItem);
            // The full path, since the item's text is just the name within the alias's directory.
            form->setData(0, FileRole, QDir(text(alias.directory)).filePath(text(file)));
            markUnread(form);
        }
    }
    m_tree->resizeColumnToContents(0);
    // What the right side showed belonged to the items just deleted, so it is blanked.
    showProblem(QString());
}

void FormExplorer::fillForm(QTreeWidgetItem *formItem)
{
    // A form is read once. One that failed is not in m_forms, so it is tried again at the next
    // expansion or selection.
    if (formItem->type() != FormItem || m_forms.count(formItem))
        return;
    auto outline = std::make_unique<FormOutline>();
    std::string error;
    const std::string file = formItem->data(0, FileRole).toString().toStdString();
    if (!readFormOutline(file, *outline, error)) {
        // showItem shows this text as long as the form has no outline in m_forms.
        formItem->setData(0, ObjectRole, text(error));
        formItem->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        return;
    }
    // The form's methods and its pages come right under the file.
    const bool updates = m_tree->updatesEnabled();
    // Put back at the end to what it was, not simply to true, in case updates were already off.
    m_tree->setUpdatesEnabled(false);
    QList<QTreeWidgetItem *> items;
    // The first object is the form itself, so its methods carry index 0 and no object item is made
    // for it.
    for (const auto &[name, source] : outline->objects.front().methods) {
        auto *method = new QTreeWidgetItem({text(name), tr("method")}, MethodItem);
        method->setData(0, ObjectRole, 0);
        method->setData(0, MethodRole, text(name));
        items << method;
    }
    formItem->addChildren(items);
    for (int child : outline->objects.front().children)
        addObject(formItem, *outline, child);
    // Makes showItem treat the form's item as object 0, and replaces an error left by an earlier
    // failed read.
    formItem->setData(0, ObjectRole, 0);
    formItem->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    m_forms.emplace(formItem, std::move(outline));
    m_tree->setUpdatesEnabled(updates);
}

QTreeWidgetItem *FormExplorer::addObject(QTreeWidgetItem *parent, const FormOutline &outline,
                                         int index)
{
    // Iterative, so that the deepest form the host reads cannot overflow.
    std::vector<std::pair<QTreeWidgetItem *, int>> pending{{parent, index}};
    QTreeWidgetItem *first = nullptr;
    while (!pending.empty()) {
        // Copied out of the vector, because pop_back removes the entry while both values are still
        // needed.
        const auto [under, at] = pending.back();
        pending.pop_back();
        const OutlineObject &object = outline.objects[std::size_t(at)];
        auto *item = new QTreeWidgetItem(under, {text(object.name), text(object.objectClass)},
                                         ObjectItem);
        item->setData(0, ObjectRole, at);
        if (!first)
            first = item;
        for (const auto &[name, source] : object.methods) {
            auto *method = new QTreeWidgetItem(item, {text(name), tr("method")}, MethodItem);
            method->setData(0, ObjectRole, at);
            method->setData(0, MethodRole, text(name));
        }
        // The last one pushed is taken first, so children are pushed in reverse to come out in
        // order: for children 3 and 7, 7 is pushed before 3, and 3 is built with all it contains
        // before 7.
        for (auto child = object.children.rbegin(); child != object.children.rend(); ++child)
            pending.emplace_back(item, *child);
    }
    // The item made for index itself, as it is the first one taken.
    return first;
}

QTreeWidgetItem *FormExplorer::formItem(const QString &file)
{
    // Both sides are made absolute, so a relative path matches too. If two aliases list the same
    // file, the first in the tree is taken.
    const QString wanted = QFileInfo(file).absoluteFilePath();
    for (int top = 0; top < m_tree->topLevelItemCount(); ++top) {
        QTreeWidgetItem *alias = m_tree->topLevelItem(top);
        for (int index = 0; index < alias->childCount(); ++index) {
            QTreeWidgetItem *form = alias->child(index);
            if (QFileInfo(form->data(0, FileRole).toString()).absoluteFilePath() == wanted) {
                // Read here so that showObject finds the outline in m_forms, unless the reading
                // fails.
                fillForm(form);
                return form;
            }
        }
    }
    return nullptr;
}

bool FormExplorer::showObject(const QString &file, const QString &objectPath)
{
    QTreeWidgetItem *form = formItem(file);
    if (!form)
        return false;
    const auto found = m_forms.find(form);
    if (found == m_forms.end()) {
        // The form could not be read; selecting it shows its error, though the call still reports
        // false.
        m_tree->setCurrentItem(form);
        return false;
    }
    // An empty path stands for the form itself, index 0; a negative index means the path was not
    // found.
    const int index = objectPath.isEmpty() ? 0 : found->second->find(objectPath.toStdString());
    if (index < 0)
        return false;
    QTreeWidgetItem *target = form;
    if (index > 0) {
        // Down the object's containers from the form.
        std::vector<int> chain;
        // Gathered from the object upward and then walked backward. With object 9 inside 4 inside
        // the form, the chain is 9, 4 and the walk goes to 4, then 9.
        for (int at = index; at > 0; at = found->second->objects[std::size_t(at)].parent)
            chain.push_back(at);
        for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
            QTreeWidgetItem *next = nullptr;
            // Method items carry an ObjectRole as well, so the type is checked before the index.
            for (int child = 0; child < target->childCount() && !next; ++child)
                if (target->child(child)->type() == ObjectItem &&
                    target->child(child)->data(0, ObjectRole).toInt() == *step)
                    next = target->child(child);
            if (!next)
                return false;
            target = next;
        }
    }
    // Expanding calls fillForm again through itemExpanded, which returns at once for a form
    // already read.
    for (QTreeWidgetItem *up = target->parent(); up; up = up->parent())
        up->setExpanded(true);
    m_tree->setCurrentItem(target);
    m_tree->resizeColumnToContents(0);
    m_tree->scrollToItem(target);
    return true;
}

void FormExplorer::showItem(QTreeWidgetItem *item)
{
    if (!item) {
        showProblem(QString());
        return;
    }
    if (item->type() == AliasItem) {
        const QString problem = item->data(0, FileRole).toString();
        showProblem(problem.isEmpty() ? item->toolTip(0) : problem);
        return;
    }
    // A form can be selected without having been expanded, so its outline may not be there yet.
    if (item->type() == FormItem)
        fillForm(item);
    QTreeWidgetItem *form = item;
    // m_forms is keyed by form items, so the search for the outline climbs from an object or
    // method to its form.
    while (form && form->type() != FormItem)
        form = form->parent();
    const auto found = form ? m_forms.find(form) : m_forms.end();
    if (found == m_forms.end()) {
        showProblem(form ? form->data(0, ObjectRole).toString() : QString());
        return;
    }
    const FormOutline &outline = *found->second;
    const OutlineObject &object = outline.objects.at(std::size_t(item->data(0, ObjectRole).toInt()));
    if (item->type() == MethodItem) {
        const std::string name = item->data(0, MethodRole).toString().toStdString();
        for (const auto &[method, source] : object.methods)
            if (method == name)
                m_source->setPlainText(text(source));
        m_shown->setCurrentWidget(m_source);
        return;
    }
    m_details->clear();
    const int index = item->data(0, ObjectRole).toInt();
    auto add = [&](const QString &property, const QString &value) {
        // The item adds itself to m_details, which owns it and deletes it at the next clear.
        new QTreeWidgetItem(m_details, {property, value});
    };
    add(tr("Path"), text(outline.path(index)));
    add(tr("Class"), text(object.objectClass));
    // Object 0 has a file and a title instead of a place; pages get neither place nor size, and
    // other objects have both in twips.
    if (index == 0) {
        add(tr("File"), text(outline.file));
        add(tr("Title"), text(outline.title));
    } else if (object.objectClass != "Page") {
        add(tr("Place"), tr("%1, %2 twips").arg(object.x).arg(object.y));
        add(tr("Size"), tr("%1 × %2 twips").arg(object.width).arg(object.height));
    }
    for (const auto &[property, value] : object.properties)
        add(text(property), text(value));
    add(tr("Methods"), QString::number(object.methods.size()));
    m_details->resizeColumnToContents(0);
    m_shown->setCurrentWidget(m_details);
}

// Serves for any plain message: an error, an alias's directory, or an empty text to blank the
// right side.
void FormExplorer::showProblem(const QString &text)
{
    m_problem->setText(text);
    m_shown->setCurrentWidget(m_problem);
}

} // namespace host::qt

#include "moc_FormExplorer.cpp"
