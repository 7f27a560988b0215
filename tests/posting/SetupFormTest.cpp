/*
 * Builds one form with each kind of control and follows a setup through it: loading, saving,
 * checking for completeness, clearing and refreshing. Values pass between the setup map and the
 * controls by way of each control's binding, while the secret goes to a keychain item chosen by
 * the account field. The pop-ups depend on earlier controls, the projects on the secret and the
 * tasks on the selected project, so the order of loading matters. The lists note their requests in
 * a shared record, which the tests compare with the expected order.
 */
#include "PostingTestEnvironment.h"

#include "ZRIdPopUpButton.h"
#include "ZRKeychainItem.h"
#include "ZRSetupForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The setup form as the plug-ins declare it: each control bound to its setup key, the
// secret to the keychain item the fields name, and the pop-ups to their lists. Loading,
// saving, validating and clearing are the form's, the same for every plug-in.
class SetupFormTest : public PostingTestEnvironment
{
protected:
    // The base environment is set up first. The controls are then added in the order in which
    // their values are needed: account, secret, projects, tasks.
    void SetUp() override
    {
        PostingTestEnvironment::SetUp();
        title = form.addTextField(QStringLiteral("Notes:"), QStringLiteral("_title"),
                                  {.key = QStringLiteral("title")});
        message = form.addTextView(QStringLiteral("Message:"), QStringLiteral("_message"),
                                   {.key = QStringLiteral("message")});
        account = form.addTextField(QStringLiteral("Account:"), QStringLiteral("_account"),
                                    {.key = QStringLiteral("address")});
        // The setup holds a number and the field a text, so the binding converts both ways. Text
        // that is not wholly a number converts to 0.
        rate = form.addTextField(
            QStringLiteral("Rate:"), QStringLiteral("_rate"),
            {.key = QStringLiteral("rate"),
             .required = false,
             .initialText = QStringLiteral("0"),
             .shown = [](const QVariant& value) { return QString::number(value.toInt()); },
             .stored = [](const QString& text) { return QVariant(text.toInt()); }});
        // The item is looked up through a function, so it follows the account as it stands at that
        // moment and not as it was when the form was built.
        secret = form.addSecureTextField(
            QStringLiteral("Token:"), QStringLiteral("_token"),
            {.item = [this] { return item(account->text()); }, .legacyKey = QStringLiteral("api")});
        projects = form.addPopUp(QStringLiteral("Project:"), QStringLiteral("_projects"),
                                 {.key = QStringLiteral("project"), .entries = [this] {
                                      calls << QStringLiteral("projects with ") + secret->text();
                                      return QList<ZRListEntry>{
                                          {QStringLiteral("1"), QStringLiteral("One")},
                                          {QStringLiteral("2"), QStringLiteral("Two")}};
                                  }});
        // The identifiers carry the selected project, so project "2" offers "2a" and "2b". Asking
        // before the project is selected would give identifiers that do not match the stored task.
        tasks = form.addPopUp(QStringLiteral("Task:"), QStringLiteral("_tasks"),
                              {.key = QStringLiteral("task"), .entries = [this] {
                                   const QString project = projects->identifierOfSelectedItem();
                                   calls << QStringLiteral("tasks of ") + project;
                                   return QList<ZRListEntry>{
                                       {project + QStringLiteral("a"), QStringLiteral("A")},
                                       {project + QStringLiteral("b"), QStringLiteral("B")}};
                               }});
        // This list has a refresh action in place of an entries function, so the form gets no
        // entries back from it. The tests change its content themselves.
        services = form.addPopUp(QStringLiteral("Service:"), QStringLiteral("_services"),
                                 {.key = QStringLiteral("service"),
                                  .refresh = [this] { calls << QStringLiteral("own refresh"); },
                                  .required = false});
        // The key states the opposite of the label: a stored true leaves the box unchecked, and a
        // checked box is saved as false.
        useSSL = form.addCheckBox(QStringLiteral("Use SSL"), QStringLiteral("_useSSL"),
                                  {.key = QStringLiteral("DontUseSSL"),
                                   .initiallyChecked = true,
                                   .storedInverted = true});
        review = form.addCheckBox(QStringLiteral("Review"), QStringLiteral("_review"),
                                  {.key = QStringLiteral("review")});
        // The setup stores the index of the choice, here 0 to 2.
        billing = form.addChoice(
            QStringLiteral("Billing:"), QStringLiteral("_billing"), QStringLiteral("billing"),
            {QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("Billed")});
    }

    // The account is part of the item's name as well, so a different account leads to a different
    // item.
    static ZRKeychainItem item(const QString& account)
    {
        return ZRKeychainItem::named({QStringLiteral("Form"), account}, account);
    }

    // Has neither a service nor the older "api" key, so the tests can tell whether saving adds the
    // one and leaves out the other.
    static QVariantMap storedSetup()
    {
        return {{QStringLiteral("title"), QStringLiteral("Worked %@")},
                {QStringLiteral("message"), QStringLiteral("Line one\nline two")},
                {QStringLiteral("address"), QStringLiteral("acme")},
                {QStringLiteral("rate"), 45},
                {QStringLiteral("project"), QStringLiteral("2")},
                {QStringLiteral("task"), QStringLiteral("2b")},
                {QStringLiteral("DontUseSSL"), true},
                {QStringLiteral("review"), true},
                {QStringLiteral("billing"), 2}};
    }

    // The form hands out the controls below when they are added; the tests only use these pointers
    // and delete none of them.
    ZRSetupForm form;
    QLineEdit* title = nullptr;
    QPlainTextEdit* message = nullptr;
    QLineEdit* account = nullptr;
    QLineEdit* rate = nullptr;
    QLineEdit* secret = nullptr;
    ZRIdPopUpButton* projects = nullptr;
    ZRIdPopUpButton* tasks = nullptr;
    ZRIdPopUpButton* services = nullptr;
    QCheckBox* useSSL = nullptr;
    QCheckBox* review = nullptr;
    QComboBox* billing = nullptr;
    // Requests from the pop-ups in the order they were made. The text includes the secret or
    // project seen at that time, which reveals a list that was asked too early.
    QStringList calls;
};

TEST_F(SetupFormTest, LoadingFillsTheFieldsThenTheSecretThenEachListInOrderWithInMemoryKeychain)
{
    // The secret has to be in the keychain before loading, because the form looks it up there
    // under the account "acme".
    ASSERT_TRUE(item(QStringLiteral("acme")).store(host(), QStringLiteral("s3cret")));

    form.load(storedSetup(), host());

    EXPECT_EQ(title->text(), QStringLiteral("Worked %@"));
    EXPECT_EQ(message->toPlainText(), QStringLiteral("Line one\nline two"));
    EXPECT_EQ(rate->text(), QStringLiteral("45"));
    EXPECT_EQ(secret->text(), QStringLiteral("s3cret"));
    // The lists came after the secret, and the tasks after the stored project was chosen.
    EXPECT_EQ(calls, QStringList({QStringLiteral("projects with s3cret"),
                                  QStringLiteral("tasks of 2"), QStringLiteral("own refresh")}));
    EXPECT_EQ(projects->identifierOfSelectedItem(), QStringLiteral("2"));
    EXPECT_EQ(tasks->identifierOfSelectedItem(), QStringLiteral("2b"));
    // The stored DontUseSSL is true, and the inversion turns it into an unchecked box.
    EXPECT_FALSE(useSSL->isChecked());
    EXPECT_TRUE(review->isChecked());
    EXPECT_EQ(billing->currentIndex(), 2);
}

TEST_F(SetupFormTest, AnOlderSetupsSecretIsReadWhenTheKeychainHoldsNoneWithInMemoryKeychain)
{
    QVariantMap older = storedSetup();
    // This test puts no secret into the keychain, so the value under the older key is the one the
    // form has to use.
    older.insert(QStringLiteral("api"), QStringLiteral("old-token"));
    older.insert(QStringLiteral("billing"), 9); // out of range: the first choice
    older.remove(QStringLiteral("rate"));

    form.load(older, host());

    EXPECT_EQ(secret->text(), QStringLiteral("old-token"));
    EXPECT_EQ(billing->currentIndex(), 0);
    // The rate was removed from the setup, and the field still shows a number instead of staying
    // blank.
    EXPECT_EQ(rate->text(), QStringLiteral("0"));
    // Saving moves the secret into the keychain, and the setup never carries it.
    const QVariantMap saved = form.save(host());
    EXPECT_FALSE(saved.contains(QStringLiteral("api")));
    EXPECT_EQ(item(QStringLiteral("acme")).read(host()), QStringLiteral("old-token"));
}

TEST_F(SetupFormTest, SavingWritesEveryBoundKeyAndStoresTheSecretWithInMemoryKeychain)
{
    form.load(storedSetup(), host());
    secret->setText(QStringLiteral("typed"));
    rate->setText(QStringLiteral("60 per hour"));
    useSSL->setChecked(true);
    // Leaves the pop-up without a selection. Its key must still be written, although the loaded
    // setup had none.
    services->refill({});

    const QVariantMap saved = form.save(host());

    // Starts from the loaded setup because controls that nobody touched must give back the values
    // they received. Comparing whole maps also catches a key that should not be there, such as one
    // holding the secret.
    QVariantMap expected = storedSetup();
    expected.insert(QStringLiteral("rate"), 0); // the text as the conversion reads it
    expected.insert(QStringLiteral("DontUseSSL"), false);
    expected.insert(QStringLiteral("service"), QStringLiteral(""));
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(item(QStringLiteral("acme")).read(host()), QStringLiteral("typed"));
}

TEST_F(SetupFormTest, ASetupIsCompleteWhenEveryRequiredControlIsFilledWithInMemoryKeychain)
{
    ASSERT_TRUE(item(QStringLiteral("acme")).store(host(), QStringLiteral("s3cret")));
    // Each entry empties one required control and leaves the others filled, so a failure points to
    // the control by its name.
    const std::vector<std::pair<const char*, std::function<void()>>> emptied{
        {"title", [this] { title->clear(); }},
        {"message", [this] { message->clear(); }},
        {"account", [this] { account->clear(); }},
        {"secret", [this] { secret->clear(); }},
        {"project", [this] { projects->removeAllItems(); }},
        {"task", [this] { tasks->removeAllItems(); }},
    };
    for (const auto& [name, empty] : emptied) {
        // Loading again in each round restores what the round before emptied, including the
        // secret, which comes back from the keychain. The assertion that follows proves the form
        // was complete before the one change.
        form.load(storedSetup(), host());
        ASSERT_TRUE(form.isComplete()) << name;
        empty();
        EXPECT_FALSE(form.isComplete()) << name;
    }
    // What may stay empty: a rate, a list without a selection that is not required.
    form.load(storedSetup(), host());
    rate->clear();
    services->removeAllItems();
    EXPECT_TRUE(form.isComplete());
}

TEST_F(SetupFormTest, ClearingShowsWhatANewSetupShowsAndRefreshRunsTheBinding)
{
    form.load(storedSetup(), host());
    // Clearing returns controls to their declared starting state, not simply to blank: the rate
    // shows "0" and the SSL box is checked again, although the loaded setup had it unchecked.
    form.clearControls();

    EXPECT_TRUE(title->text().isEmpty());
    EXPECT_TRUE(message->toPlainText().isEmpty());
    EXPECT_EQ(rate->text(), QStringLiteral("0"));
    EXPECT_EQ(projects->count(), 0);
    EXPECT_TRUE(useSSL->isChecked());
    EXPECT_FALSE(review->isChecked());
    EXPECT_EQ(billing->currentIndex(), 2); // a fixed choice keeps its selection

    // Drops the requests made while loading, so that only the two refreshes below are counted.
    calls.clear();
    // The button is found by the pop-up's object name with "RefreshButton" added, so renaming the
    // control breaks this lookup.
    form.findChild<QPushButton*>(QStringLiteral("_projectsRefreshButton"))->click();
    form.refresh(services);
    // Nothing follows "projects with" because clearing emptied the secret. Refreshing the projects
    // must not ask for the tasks either, which would show up here as a third entry.
    EXPECT_EQ(calls,
              QStringList({QStringLiteral("projects with "), QStringLiteral("own refresh")}));
    EXPECT_EQ(projects->count(), 2);
}
