#pragma once
// The text of a console stream: bytes in one single-byte code page, converted
// to UTF-8 for the panel and back for the script's input.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>

class TQVXConsoleCodec {
  public:
    explicit TQVXConsoleCodec(int codePage);
    ~TQVXConsoleCodec();
    TQVXConsoleCodec(const TQVXConsoleCodec &) = delete;
    TQVXConsoleCodec &operator=(const TQVXConsoleCodec &) = delete;

    int CodePage() const { return m_codePage; }
    // Bytes without a character in the code page become '?'.
    std::string ToUtf8(QByteArrayView bytes);
    // Characters without a byte in the code page become '?'.
    QByteArray FromText(const QString &text);

  private:
    int m_codePage;
    void *m_decoder = nullptr; // iconv descriptors where iconv does the work
    void *m_encoder = nullptr;
};
