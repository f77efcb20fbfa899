// The status lines and error texts of the image-pack download: the Japanese lookup texts of the strings
// files, passed through LanguageManager::LocalizedString(text, "none"); the counter texts are then used as
// printf formats.
#pragma once

#include <string>

namespace DownloadTexts {

constexpr const char* kChecking = "チェック中...";
constexpr const char* kDownloading = "ダウンロード中...(%d/%d)";
constexpr const char* kDownloaded = "ダウンロード完了(%d/%d)";
constexpr const char* kDownloadError = "ダウンロードエラー(%d/%d)";
constexpr const char* kSaving = "保存中...(%d/%d)";
constexpr const char* kSaved = "保存完了(%d/%d)";
constexpr const char* kSaveFailed = "保存失敗(%d/%d)";

constexpr const char* kNetworkFailed =
    "ダウンロードに失敗しました\nインターネット接続環境を確認して\n再度実行してください";
constexpr const char* kCommunicationError = "通信エラーが発生しました";
constexpr const char* kStoreFailed = "データ保存に失敗しました\n端末の空き容量を\n確認してください";
constexpr const char* kStoredZipUnreadable = "ダウンロードに失敗しました\n端末の空き容量を\n確認してください";
constexpr const char* kConfirmRedownload = "画像データの\n再ダウンロードを行います。\nよろしいですか？";

// LanguageManager::LocalizedString(key, "none").
std::string localized(const char* key);
// printf into a string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The localised text of `key` used as the format of two counters.
std::string counter(const char* key, int done, int total);

}  // namespace DownloadTexts
