#pragma once

class QCoreApplication;
class QLocale;

namespace kombiva {

// Qt's own texts (file dialogs, message-box buttons) in the language of
// `locale`, where Qt has a translation for it. False when it has none.
bool InstallQtTranslations(QCoreApplication& app, const QLocale& locale);

}  // namespace kombiva
