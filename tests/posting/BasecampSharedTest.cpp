/*
 * Tests the template and account classes directly, without loading a plug-in. Templates are parsed
 * from bytes, filled by element path and written out again, and the output is compared as a whole.
 * The account tests check the strings built from an account name, first with the default settings
 * and then with changed ones.
 */
#include "PostingTestEnvironment.h"

#include "ZRBasecampAccount.h"
#include "ZRBasecampTemplate.h"

// What the three Basecamp plug-ins share: the filling of a template the service hands
// out, and the account's addresses, keychain item and placeholder password.
class BasecampSharedTest : public PostingTestEnvironment
{
};

namespace {
// Setting this replaces an element's attributes as a whole: a note with lang="en" comes out with
// nil="false" alone.
const ZRXMLElement::Attributes NotNil{{QStringLiteral("nil"), QStringLiteral("false")}};

// The note gets text and attributes, the hours only text, so a type attribute on hours must
// survive. Paths start at the root's name, and an empty wrapper leaves the root outermost. The
// note text holds the characters that need escaping.
QByteArray filled(const QByteArray& blank, const QString& wrapper = {})
{
    ZRBasecampTemplate document = ZRBasecampTemplate::templateWithData(blank);
    document.setStringValue(QStringLiteral("entry/note"), QStringLiteral("R&D <1:30> \"x\""));
    document.setAttributes(QStringLiteral("entry/note"), NotNil);
    document.setStringValue(QStringLiteral("entry/hours"), QStringLiteral("1.500000"));
    return document.XMLData(wrapper);
}
} // namespace

// With two notes only the first is filled, and markup nested in it gives way to the plain text. In
// the prefixed case c:x goes but the xmlns:c declaration stays, since declarations are not treated
// as attributes. With a wrapper, comments outside the root are dropped. A missing end tag for
// hours is supplied on reading.
TEST_F(BasecampSharedTest, FillsTheFirstElementAtEachPathAndSendsEverythingElseBackAsItCame)
{
    struct Case
    {
        const char* name;
        QByteArray blank;
        QString wrapper;
        QByteArray expected;
    };
    // The root follows directly: a line break after the incoming declaration is not carried over,
    // while one is written at the end.
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const Case cases[] = {
        {"unknown elements, attributes and comments pass through",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<entry>\n  <!-- kept -->\n  <id type=\"integer\"/>\n"
         "  <note nil=\"true\" lang=\"en\">old <b>text</b></note>\n"
         "  <hours type=\"float\">0.0</hours>\n  <extra a=\"1\">keep &amp; me</extra>\n"
         "  <note>second</note>\n</entry>\n",
         {},
         declaration + "<entry>\n  <!-- kept -->\n  <id type=\"integer\"/>\n"
                       "  <note nil=\"false\">R&amp;D &lt;1:30&gt; &quot;x&quot;</note>\n"
                       "  <hours type=\"float\">1.500000</hours>\n"
                       "  <extra a=\"1\">keep &amp; me</extra>\n  <note>second</note>\n</entry>\n"},
        {"a default namespace is matched by local name and kept",
         "<entry xmlns=\"urn:basecamp\"><note nil=\"true\"/><hours/></entry>",
         {},
         declaration + "<entry xmlns=\"urn:basecamp\"><note nil=\"false\">R&amp;D &lt;1:30&gt; "
                       "&quot;x&quot;</note><hours>1.500000</hours></entry>\n"},
        {"prefixed names are matched by local name and kept",
         "<b:entry xmlns:b=\"urn:basecamp\"><b:note xmlns:c=\"urn:c\" c:x=\"1\"/><b:hours/>"
         "</b:entry>",
         {},
         declaration +
             "<b:entry xmlns:b=\"urn:basecamp\"><b:note xmlns:c=\"urn:c\" nil=\"false\">"
             "R&amp;D &lt;1:30&gt; &quot;x&quot;</b:note><b:hours>1.500000</b:hours></b:entry>\n"},
        {"the root alone goes into the wrapper",
         "<?xml version=\"1.0\"?>\n<!-- outside -->\n<entry><note/><hours/></entry>\n<!-- after "
         "-->",
         QStringLiteral("request"),
         declaration +
             "<request><entry><note nil=\"false\">R&amp;D &lt;1:30&gt; &quot;x&quot;</note>"
             "<hours>1.500000</hours></entry></request>\n"},
        {"a template that is not quite well formed is read leniently",
         "<entry><note>old</note><hours>0</entry>",
         {},
         declaration + "<entry><note nil=\"false\">R&amp;D &lt;1:30&gt; &quot;x&quot;</note>"
                       "<hours>1.500000</hours></entry>\n"},
    };
    // The bytes are converted to strings so that a mismatch is printed readably, and a failed case
    // does not stop the ones after it.
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromUtf8(filled(c.blank, c.wrapper)), QString::fromUtf8(c.expected))
            << c.name;
}

// A path has to name every level from the root down. Here date sits under x, so time-entry/date
// does not find it, and hours without its root is not found either.
TEST_F(BasecampSharedTest, ATemplateAnswersWhichElementsItHas)
{
    const ZRBasecampTemplate blank = ZRBasecampTemplate::templateWithData(
        "<time-entry xmlns=\"urn:basecamp\"><hours/><x><date/></x></time-entry>");
    EXPECT_FALSE(blank.isNull());
    EXPECT_TRUE(blank.hasElementAtPath(QStringLiteral("time-entry/hours")));
    EXPECT_FALSE(blank.hasElementAtPath(QStringLiteral("time-entry/date"))); // not a child
    EXPECT_FALSE(blank.hasElementAtPath(QStringLiteral("hours")));

    // The last document is well formed but declares an entity in a DOCTYPE; it is refused just
    // like empty data and plain text.
    for (const QByteArray& garbage : {QByteArray(), QByteArray("not xml at all"),
                                      QByteArray("<!DOCTYPE x [<!ENTITY a \"b\">]><x>&a;</x>")}) {
        const ZRBasecampTemplate unusable = ZRBasecampTemplate::templateWithData(garbage);
        EXPECT_TRUE(unusable.isNull()) << garbage.constData();
        // A null template writes nothing at all, not even the declaration, so callers can test for
        // an empty result.
        EXPECT_TRUE(unusable.XMLData().isEmpty());
    }
}

TEST_F(BasecampSharedTest, TextThatXMLCannotCarryIsLeftOut)
{
    ZRBasecampTemplate blank = ZRBasecampTemplate::templateWithData("<entry><note/></entry>");
    // The literal is split because a hex escape takes in every hex digit that follows: written as
    // one piece, the b would become part of the escape. The control character is dropped, while
    // tab and line break are kept.
    blank.setStringValue(QStringLiteral("entry/note"), QStringLiteral("a\x01"
                                                                      "b\tc\nd"));
    EXPECT_EQ(
        QString::fromUtf8(blank.XMLData()),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><entry><note>ab\tc\nd</note>"
                       "</entry>\n"));
}

TEST_F(BasecampSharedTest, TheAccountIsReachedOverHttpsWithItsSharedKeychainItem)
{
    ZRBasecampAccount account(host(), QStringLiteral("ZRBasecampTimelinePoster: "));
    EXPECT_EQ(account.urlForAccount(QStringLiteral("orbit"), QStringLiteral("/me.xml")),
              QStringLiteral("https://orbit.basecamphq.com/me.xml"));
    // Put in front of the domain, this name would make evil.example the host and push the rest
    // into path and query. An empty string is returned instead of an address.
    EXPECT_EQ(account.urlForAccount(QStringLiteral("evil.example/x?"), QStringLiteral("/me.xml")),
              QString());
    EXPECT_EQ(account.placeholderPassword(), QStringLiteral("X"));
    // The item name is a fixed prefix followed by the account name, so each account has its own
    // item.
    EXPECT_EQ(ZRBasecampAccount::keychainItem(QStringLiteral("orbit")).itemName(),
              QStringLiteral("QVVLBasecamporbit"));
    EXPECT_EQ(ZRBasecampAccount::keychainItem(QStringLiteral("orbit")).account(),
              QStringLiteral("orbit"));
    // Slashes and the question mark are escaped and the dots stay, so the text remains one path
    // segment and cannot climb to another path or begin a query.
    EXPECT_EQ(ZRBasecampAccount::pathSegment(QStringLiteral("12/../../me.xml?x")),
              QStringLiteral("12%2F..%2F..%2Fme.xml%3Fx"));

    // The settings are written after the account object was built and used, and the same object
    // answers with the new values. They are therefore read at each call and must not be cached in
    // the constructor.
    writeSettings({{QStringLiteral("BasecampServiceDomain"), QStringLiteral("basecamp.example")},
                   {QStringLiteral("BasecampPlaceholderPassword"), QStringLiteral("Y")}});
    EXPECT_EQ(account.urlForAccount(QStringLiteral("orbit"), QStringLiteral("/projects.xml")),
              QStringLiteral("https://orbit.basecamp.example/projects.xml"));
    EXPECT_EQ(account.placeholderPassword(), QStringLiteral("Y"));
}
