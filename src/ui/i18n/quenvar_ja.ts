<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="ja">
<context>
    <name>Caption</name>
    <message>
        <source>読み込み</source>
        <translation>読み込み</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>リセット</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>エラー</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>復元</source>
        <translation>復元</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>キーの割り当て方</source>
        <translation>キーの割り当て方</translation>
    </message>
</context>
<context>
    <name>Quenvar</name>
    <message>
        <source>キャンセルしました。</source>
        <translation>キャンセルしました。</translation>
    </message>
    <message>
        <source>読み出し中…</source>
        <translation>読み出し中…</translation>
    </message>
    <message>
        <source>バックアップを読み出し中…</source>
        <translation>バックアップを読み出し中…</translation>
    </message>
    <message>
        <source>書き込み中…</source>
        <translation>書き込み中…</translation>
    </message>
    <message>
        <source>照合中…</source>
        <translation>照合中…</translation>
    </message>
    <message>
        <source>バックアップ: %1</source>
        <translation>バックアップ: %1</translation>
    </message>
    <message>
        <source>内容は同じです
%1</source>
        <translation>内容は同じです
%1</translation>
    </message>
    <message>
        <source>Device version Read Error!</source>
        <translation>Device version Read Error!</translation>
    </message>
    <message>
        <source>Read Profile error!</source>
        <translation>Read Profile error!</translation>
    </message>
    <message>
        <source>Device Rom Erase error!</source>
        <translation>Device Rom Erase error!</translation>
    </message>
    <message>
        <source>Device Rom Update error!</source>
        <translation>Device Rom Update error!</translation>
    </message>
    <message>
        <source>Device Rom Write error!</source>
        <translation>Device Rom Write error!</translation>
    </message>
    <message>
        <source>Device Checksum Read error!</source>
        <translation>Device Checksum Read error!</translation>
    </message>
    <message>
        <source>Verify error!</source>
        <translation>Verify error!</translation>
    </message>
    <message>
        <source>Quenvar内の設定を読み込みました。</source>
        <translation>Quenvar内の設定を読み込みました。</translation>
    </message>
    <message>
        <source>Quenvarに設定を保存しました。</source>
        <translation>Quenvarに設定を保存しました。</translation>
    </message>
    <message>
        <source>Quenvar内の設定をリセットしました。</source>
        <translation>Quenvar内の設定をリセットしました。</translation>
    </message>
    <message>
        <source>F1の設定内容は変更できません。</source>
        <translation>F1の設定内容は変更できません。</translation>
    </message>
    <message>
        <source>F1 Mode can&apos;t be cleared to black</source>
        <translation>F1 Mode can&apos;t be cleared to black</translation>
    </message>
    <message>
        <source>クリップボードの内容はプロファイルとして読めません。</source>
        <translation>クリップボードの内容はプロファイルとして読めません。</translation>
    </message>
    <message>
        <source>クリップボードにプロファイルがありません。</source>
        <translation>クリップボードにプロファイルがありません。</translation>
    </message>
    <message>
        <source>cannot open the file</source>
        <translation>cannot open the file</translation>
    </message>
    <message>
        <source>cannot create the file</source>
        <translation>cannot create the file</translation>
    </message>
    <message>
        <source>cannot read the file</source>
        <translation>cannot read the file</translation>
    </message>
    <message>
        <source>cannot write the file</source>
        <translation>cannot write the file</translation>
    </message>
    <message>
        <source>not a profile file</source>
        <translation>not a profile file</translation>
    </message>
    <message>
        <source>This file doesn&apos;t have a correct format...</source>
        <translation>This file doesn&apos;t have a correct format...</translation>
    </message>
    <message>
        <source>上↑</source>
        <translation>上↑</translation>
    </message>
    <message>
        <source>下↓</source>
        <translation>下↓</translation>
    </message>
    <message>
        <source>左←</source>
        <translation>左←</translation>
    </message>
    <message>
        <source>右→</source>
        <translation>右→</translation>
    </message>
    <message>
        <source>タッチパッド</source>
        <translation>タッチパッド</translation>
    </message>
    <message>
        <source>左上↖</source>
        <translation>左上↖</translation>
    </message>
    <message>
        <source>右上➚</source>
        <translation>右上➚</translation>
    </message>
    <message>
        <source>左下↙</source>
        <translation>左下↙</translation>
    </message>
    <message>
        <source>右下↘</source>
        <translation>右下↘</translation>
    </message>
    <message>
        <source>特殊動作②</source>
        <translation>特殊動作②</translation>
    </message>
    <message>
        <source>特殊動作①</source>
        <translation>特殊動作①</translation>
    </message>
    <message>
        <source>特殊動作④</source>
        <translation>特殊動作④</translation>
    </message>
    <message>
        <source>特殊動作③</source>
        <translation>特殊動作③</translation>
    </message>
    <message>
        <source>十字キー</source>
        <translation>十字キー</translation>
    </message>
    <message>
        <source>ボタン                   連射/連射ホールド</source>
        <translation>ボタン                   連射/連射ホールド</translation>
    </message>
    <message>
        <source>ボタン</source>
        <translation>ボタン</translation>
    </message>
    <message>
        <source>左スティック</source>
        <translation>左スティック</translation>
    </message>
    <message>
        <source>十字キー/左スティック</source>
        <translation>十字キー/左スティック</translation>
    </message>
    <message>
        <source>特殊動作</source>
        <translation>特殊動作</translation>
    </message>
    <message>
        <source>マウス移動</source>
        <translation>マウス移動</translation>
    </message>
    <message>
        <source>割り当て</source>
        <translation>割り当て</translation>
    </message>
    <message>
        <source>マウスY軸</source>
        <translation>マウスY軸</translation>
    </message>
    <message>
        <source>デッドゾーン</source>
        <translation>デッドゾーン</translation>
    </message>
    <message>
        <source>マウス感度</source>
        <translation>マウス感度</translation>
    </message>
    <message>
        <source>連射ホールド</source>
        <translation>連射ホールド</translation>
    </message>
    <message>
        <source>連射</source>
        <translation>連射</translation>
    </message>
    <message>
        <source>右スティック</source>
        <translation>右スティック</translation>
    </message>
    <message>
        <source>通常</source>
        <translation>通常</translation>
    </message>
    <message>
        <source>反転</source>
        <translation>反転</translation>
    </message>
    <message>
        <source>コピーライト</source>
        <translation>コピーライト</translation>
    </message>
    <message>
        <source>Quenvar 設定 V1.03
キーボードとマウスの
割り当てを編集します</source>
        <translation>Quenvar 設定 V1.03
キーボードとマウスの
割り当てを編集します</translation>
    </message>
    <message>
        <source>Quenvar&#x3000;設定エディタ&#x3000;V1.03</source>
        <translation>Quenvar&#x3000;設定エディタ&#x3000;V1.03</translation>
    </message>
    <message>
        <source>接続製品情報</source>
        <translation>接続製品情報</translation>
    </message>
    <message>
        <source>製品名: </source>
        <translation>製品名: </translation>
    </message>
    <message>
        <source>開く</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>書き込み</source>
        <translation>書き込み</translation>
    </message>
    <message>
        <source>リセット</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>読み込み</source>
        <translation>読み込み</translation>
    </message>
    <message>
        <source>設定ファイル</source>
        <translation>設定ファイル</translation>
    </message>
    <message>
        <source>モード</source>
        <translation>モード</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>初期値</source>
        <translation>初期値</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>日本語を表示できるフォントがありません。日本語の文字は四角で表示されます。fonts-noto-cjk か fonts-ipafont-gothic をインストールしてください。</source>
        <translation>日本語を表示できるフォントがありません。日本語の文字は四角で表示されます。fonts-noto-cjk か fonts-ipafont-gothic をインストールしてください。</translation>
    </message>
    <message>
        <source> (デモ / demo)</source>
        <translation> (デモ / demo)</translation>
    </message>
    <message>
        <source>スペース</source>
        <translation>スペース</translation>
    </message>
    <message>
        <source>左Ctrl</source>
        <translation>左Ctrl</translation>
    </message>
    <message>
        <source>左Shift</source>
        <translation>左Shift</translation>
    </message>
    <message>
        <source>左Alt</source>
        <translation>左Alt</translation>
    </message>
    <message>
        <source>左Win</source>
        <translation>左Win</translation>
    </message>
    <message>
        <source>右Ctrl</source>
        <translation>右Ctrl</translation>
    </message>
    <message>
        <source>右Shift</source>
        <translation>右Shift</translation>
    </message>
    <message>
        <source>右Alt</source>
        <translation>右Alt</translation>
    </message>
    <message>
        <source>右Win</source>
        <translation>右Win</translation>
    </message>
    <message>
        <source>マウス左</source>
        <translation>マウス左</translation>
    </message>
    <message>
        <source>マウス右</source>
        <translation>マウス右</translation>
    </message>
    <message>
        <source>マウス中</source>
        <translation>マウス中</translation>
    </message>
    <message>
        <source>マウスB4</source>
        <translation>マウスB4</translation>
    </message>
    <message>
        <source>マウスB5</source>
        <translation>マウスB5</translation>
    </message>
    <message>
        <source>&amp;コピーライト</source>
        <translation>&amp;コピーライト</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>やり直し</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>Profile save OK</source>
        <translation>Profile save OK</translation>
    </message>
    <message>
        <source>キー入力</source>
        <translation>キー入力</translation>
    </message>
    <message>
        <source>プロファイルをコピー</source>
        <translation>プロファイルをコピー</translation>
    </message>
    <message>
        <source>プロファイルを貼り付け</source>
        <translation>プロファイルを貼り付け</translation>
    </message>
    <message>
        <source>初期値に戻す</source>
        <translation>初期値に戻す</translation>
    </message>
    <message>
        <source>変更が保存されていません。保存しますか？</source>
        <translation>変更が保存されていません。保存しますか？</translation>
    </message>
    <message>
        <source>保存しない</source>
        <translation>保存しない</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>HSP Files (*.hsp);;All File (*.*)</source>
        <translation>HSP Files (*.hsp);;All File (*.*)</translation>
    </message>
    <message>
        <source>未接続</source>
        <translation>未接続</translation>
    </message>
    <message>
        <source>「バックアップから復元…」で読み込み、モードごとに書き込むと元に戻せます。</source>
        <translation>「バックアップから復元…」で読み込み、モードごとに書き込むと元に戻せます。</translation>
    </message>
    <message>
        <source>バックアップから復元</source>
        <translation>バックアップから復元</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>日時</translation>
    </message>
    <message>
        <source>書き込んだモード</source>
        <translation>書き込んだモード</translation>
    </message>
    <message>
        <source>今の設定との違い</source>
        <translation>今の設定との違い</translation>
    </message>
    <message>
        <source>違いなし</source>
        <translation>違いなし</translation>
    </message>
    <message>
        <source>その他</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>読み込む</source>
        <translation>読み込む</translation>
    </message>
    <message>
        <source>バックアップを読み込みました。Quenvarに戻すには、戻したいモードを選んで「書き込み」を押してください。</source>
        <translation>バックアップを読み込みました。Quenvarに戻すには、戻したいモードを選んで「書き込み」を押してください。</translation>
    </message>
    <message>
        <source>バックアップから復元…</source>
        <translation>バックアップから復元…</translation>
    </message>
    <message>
        <source>このファイルには、このエディタが書き込まない値があります: %1 個、%2。
そのまま読み込みました。Quenvarに書き込む前に確かめてください（quenvar-cli check で一覧できます）。</source>
        <translation>このファイルには、このエディタが書き込まない値があります: %1 個、%2。
そのまま読み込みました。Quenvarに書き込む前に確かめてください（quenvar-cli check で一覧できます）。</translation>
    </message>
    <message>
        <source>Quenvar内の %1 の設定（F1〜F12）を工場出荷時の設定に戻しますか？
エディタの %1 の設定も初期値になります。</source>
        <translation>Quenvar内の %1 の設定（F1〜F12）を工場出荷時の設定に戻しますか？
エディタの %1 の設定も初期値になります。</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>アダプタ(&amp;A)</source>
        <translation>アダプタ(&amp;A)</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>開く…</source>
        <translation>開く…</translation>
    </message>
    <message>
        <source>上書き保存</source>
        <translation>上書き保存</translation>
    </message>
    <message>
        <source>名前を付けて保存…</source>
        <translation>名前を付けて保存…</translation>
    </message>
    <message>
        <source>最近使ったファイル</source>
        <translation>最近使ったファイル</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>次のプロファイル</source>
        <translation>次のプロファイル</translation>
    </message>
    <message>
        <source>前のプロファイル</source>
        <translation>前のプロファイル</translation>
    </message>
    <message>
        <source>リセット…</source>
        <translation>リセット…</translation>
    </message>
    <message>
        <source>デバイス情報…</source>
        <translation>デバイス情報…</translation>
    </message>
    <message>
        <source>キーの割り当て方</source>
        <translation>キーの割り当て方</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>キーの割り当て方:
1. F2〜F12のタブを選びます（F1は固定で変更できません）。
2. 入力のボタンをクリックすると「キー入力」と表示されます。
3. 割り当てるキーを押すか、マウスの右・中・4・5ボタンをクリックします。少し待ってからもう一度左クリックすると左ボタン、ダブルクリックで空になります。
Esc、F1〜F12、Num Lockは割り当てられません。「キー入力」の間は、Ctrl+Zなどのキーもそのボタンに割り当てられます。</source>
        <translation>キーの割り当て方:
1. F2〜F12のタブを選びます（F1は固定で変更できません）。
2. 入力のボタンをクリックすると「キー入力」と表示されます。
3. 割り当てるキーを押すか、マウスの右・中・4・5ボタンをクリックします。少し待ってからもう一度左クリックすると左ボタン、ダブルクリックで空になります。
Esc、F1〜F12、Num Lockは割り当てられません。「キー入力」の間は、Ctrl+Zなどのキーもそのボタンに割り当てられます。</translation>
    </message>
    <message>
        <source>プロファイルファイル（.hsp）を開き、全モードのプロファイルをエディタに読み込みます。</source>
        <translation>プロファイルファイル（.hsp）を開き、全モードのプロファイルをエディタに読み込みます。</translation>
    </message>
    <message>
        <source>全モードのプロファイルを、横に表示しているファイルに保存します（まだなければ名前を尋ねます）。</source>
        <translation>全モードのプロファイルを、横に表示しているファイルに保存します（まだなければ名前を尋ねます）。</translation>
    </message>
    <message>
        <source>Quenvarから %1 のプロファイル F1〜F12 を読み出し、エディタの %1 に入れます。</source>
        <translation>Quenvarから %1 のプロファイル F1〜F12 を読み出し、エディタの %1 に入れます。</translation>
    </message>
    <message>
        <source>エディタの %1 のプロファイル F1〜F12 をQuenvarに書き込みます。その前にQuenvarの内容をバックアップします。</source>
        <translation>エディタの %1 のプロファイル F1〜F12 をQuenvarに書き込みます。その前にQuenvarの内容をバックアップします。</translation>
    </message>
    <message>
        <source>Quenvarとエディタの %1 のプロファイルを工場出荷時の設定に戻します。確認のあと、その前にバックアップします。</source>
        <translation>Quenvarとエディタの %1 のプロファイルを工場出荷時の設定に戻します。確認のあと、その前にバックアップします。</translation>
    </message>
    <message>
        <source>F1はQuenvarの固定プロファイルです。F2〜F12を選び、入力のボタンをクリックしてキーを押してください。</source>
        <translation>F1はQuenvarの固定プロファイルです。F2〜F12を選び、入力のボタンをクリックしてキーを押してください。</translation>
    </message>
    <message>
        <source>マウスを動かしてからスティックが動き出すまでの遊び: 1 が最も小さく、9 が最も大きい。</source>
        <translation>マウスを動かしてからスティックが動き出すまでの遊び: 1 が最も小さく、9 が最も大きい。</translation>
    </message>
    <message>
        <source>マウスの動きに対するスティックの速さ: 1 が最も遅く、9 が最も速い。</source>
        <translation>マウスの動きに対するスティックの速さ: 1 が最も遅く、9 が最も速い。</translation>
    </message>
    <message>
        <source>デバイス情報</source>
        <translation>デバイス情報</translation>
    </message>
    <message>
        <source>製品</source>
        <translation>製品</translation>
    </message>
    <message>
        <source>バージョン応答</source>
        <translation>バージョン応答</translation>
    </message>
    <message>
        <source>インターフェース</source>
        <translation>インターフェース</translation>
    </message>
    <message>
        <source>パス</source>
        <translation>パス</translation>
    </message>
    <message>
        <source>出力レポート</source>
        <translation>出力レポート</translation>
    </message>
    <message>
        <source>Quenvarが見つかりません。</source>
        <translation>Quenvarが見つかりません。</translation>
    </message>
    <message>
        <source>応答なし</source>
        <translation>応答なし</translation>
    </message>
    <message>
        <source>プローブの報告をコピー</source>
        <translation>プローブの報告をコピー</translation>
    </message>
    <message>
        <source>%1
Quenvarの内容は書き換えずにそのままにしました。</source>
        <translation>%1
Quenvarの内容は書き換えずにそのままにしました。</translation>
    </message>
    <message>
        <source>書き込む前のバックアップを保存できませんでした。
Quenvarの内容は書き換えずにそのままにしました。</source>
        <translation>書き込む前のバックアップを保存できませんでした。
Quenvarの内容は書き換えずにそのままにしました。</translation>
    </message>
    <message>
        <source>%1

書き込む前のQuenvarの内容は次のバックアップに保存してあります:
%2
%3</source>
        <translation>%1

書き込む前のQuenvarの内容は次のバックアップに保存してあります:
%2
%3</translation>
    </message>
    <message>
        <source>%1
読み出して照合したところ、新しい設定はQuenvarに書き込まれています。

書き込む前のQuenvarの内容は次のバックアップに保存してあります:
%2
%3</source>
        <translation>%1
読み出して照合したところ、新しい設定はQuenvarに書き込まれています。

書き込む前のQuenvarの内容は次のバックアップに保存してあります:
%2
%3</translation>
    </message>
    <message>
        <source>%1
読み出して照合したところ、新しい設定はQuenvarに書き込まれていません。

書き込む前のQuenvarの内容は次のバックアップに保存してあります:
%2
%3</source>
        <translation>%1
読み出して照合したところ、新しい設定はQuenvarに書き込まれていません。

書き込む前のQuenvarの内容は次のバックアップに保存してあります:
%2
%3</translation>
    </message>
    <message>
        <source>%1
書き込んだ内容を読み出して照合できませんでした。

書き込む前のQuenvarの内容は次のバックアップに保存してあります:
%2
%3</source>
        <translation>%1
書き込んだ内容を読み出して照合できませんでした。

書き込む前のQuenvarの内容は次のバックアップに保存してあります:
%2
%3</translation>
    </message>
    <message>
        <source>書き込んだ内容を読み出して照合できませんでした。

書き込む前のQuenvarの内容は次のバックアップに保存してあります:
%1
%2</source>
        <translation>書き込んだ内容を読み出して照合できませんでした。

書き込む前のQuenvarの内容は次のバックアップに保存してあります:
%1
%2</translation>
    </message>
    <message>
        <source>バックアップはまだありません。
書き込みとリセットの前に、Quenvarの内容がここに保存されます:
%1</source>
        <translation>バックアップはまだありません。
書き込みとリセットの前に、Quenvarの内容がここに保存されます:
%1</translation>
    </message>
    <message>
        <source>Cannot open the file:
%1</source>
        <translation>Cannot open the file:
%1</translation>
    </message>
    <message>
        <source>Cannot create the file:
%1</source>
        <translation>Cannot create the file:
%1</translation>
    </message>
    <message>
        <source>Cannot read the file:
%1</source>
        <translation>Cannot read the file:
%1</translation>
    </message>
    <message>
        <source>Cannot write the file:
%1</source>
        <translation>Cannot write the file:
%1</translation>
    </message>
    <message>
        <source>Not a profile file:
%1</source>
        <translation>Not a profile file:
%1</translation>
    </message>
    <message>
        <source>クリップボードの内容はプロファイルとして読めません。
項目 %1 の内容が正しくありません。

詳細: %2</source>
        <translation>クリップボードの内容はプロファイルとして読めません。
項目 %1 の内容が正しくありません。

詳細: %2</translation>
    </message>
    <message>
        <source>クリップボードの内容はプロファイルとして読めません。
テキスト全体がプロファイルのJSONになっていません。

詳細: %1</source>
        <translation>クリップボードの内容はプロファイルとして読めません。
テキスト全体がプロファイルのJSONになっていません。

詳細: %1</translation>
    </message>
    <message>
        <source>Quenvarは他のプログラムが使用中です。</source>
        <translation>Quenvarは他のプログラムが使用中です。</translation>
    </message>
    <message>
        <source>バツ</source>
        <translation>バツ</translation>
    </message>
    <message>
        <source>マル1</source>
        <translation>マル1</translation>
    </message>
    <message>
        <source>マル2</source>
        <translation>マル2</translation>
    </message>
    <message>
        <source>シカク</source>
        <translation>シカク</translation>
    </message>
    <message>
        <source>サンカク</source>
        <translation>サンカク</translation>
    </message>
    <message>
        <source>連射なし</source>
        <translation>連射なし</translation>
    </message>
    <message>
        <source>変換</source>
        <translation>変換</translation>
    </message>
    <message>
        <source>無変換</source>
        <translation>無変換</translation>
    </message>
    <message>
        <source>かな</source>
        <translation>かな</translation>
    </message>
    <message>
        <source>半角/全角</source>
        <translation>半角/全角</translation>
    </message>
    <message>
        <source>英数</source>
        <translation>英数</translation>
    </message>
    <message>
        <source>デッド %1</source>
        <translation>デッド %1</translation>
    </message>
    <message>
        <source>コピーしました。バグ報告に貼り付けてください。</source>
        <translation>コピーしました。バグ報告に貼り付けてください。</translation>
    </message>
    <message>
        <source>キーの表記</source>
        <translation>キーの表記</translation>
    </message>
    <message>
        <source>キーボードに合わせる</source>
        <translation>キーボードに合わせる</translation>
    </message>
    <message>
        <source>日本語 (JIS)</source>
        <translation>日本語 (JIS)</translation>
    </message>
    <message>
        <source>英語 (US)</source>
        <translation>英語 (US)</translation>
    </message>
    <message>
        <source>Quenvarの表記</source>
        <translation>Quenvarの表記</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>割り当てを解除</source>
        <translation>割り当てを解除</translation>
    </message>
    <message>
        <source>入力</source>
        <translation>入力</translation>
    </message>
    <message>
        <source>キー</source>
        <translation>キー</translation>
    </message>
    <message>
        <source>マウス</source>
        <translation>マウス</translation>
    </message>
    <message>
        <source>テスト</source>
        <translation>テスト</translation>
    </message>
    <message>
        <source>コントローラー</source>
        <translation>コントローラー</translation>
    </message>
    <message>
        <source>印刷…</source>
        <translation>印刷…</translation>
    </message>
    <message>
        <source>画像として書き出す…</source>
        <translation>画像として書き出す…</translation>
    </message>
    <message>
        <source>表示中のプロファイル</source>
        <translation>表示中のプロファイル</translation>
    </message>
    <message>
        <source>このモードの12プロファイルすべて</source>
        <translation>このモードの12プロファイルすべて</translation>
    </message>
    <message>
        <source>画像を書き出せませんでした: %1</source>
        <translation>画像を書き出せませんでした: %1</translation>
    </message>
    <message>
        <source>印刷できませんでした。</source>
        <translation>印刷できませんでした。</translation>
    </message>
    <message>
        <source>キーかマウスボタンを押すと、それが動かす入力が光ります。Escで終わります。</source>
        <translation>キーかマウスボタンを押すと、それが動かす入力が光ります。Escで終わります。</translation>
    </message>
    <message>
        <source>%1 → %2</source>
        <translation>%1 → %2</translation>
    </message>
    <message>
        <source>%1 はこのプロファイルでは何も動かしません。動かすプロファイル: %2</source>
        <translation>%1 はこのプロファイルでは何も動かしません。動かすプロファイル: %2</translation>
    </message>
    <message>
        <source>%1 はこのモードのどのプロファイルでも何も動かしません。</source>
        <translation>%1 はこのモードのどのプロファイルでも何も動かしません。</translation>
    </message>
    <message>
        <source>このキーは割り当てられません。</source>
        <translation>このキーは割り当てられません。</translation>
    </message>
    <message>
        <source>%1 の割り当てを外しました</source>
        <translation>%1 の割り当てを外しました</translation>
    </message>
    <message>
        <source>前回の書き込みが途中で止まっていたため、Quenvarをコマンドを受け付ける状態に戻しました。Quenvarの設定は消えている可能性があります。

書き込む前のQuenvarの内容は次のバックアップに保存してあります:
%1
%2</source>
        <translation>前回の書き込みが途中で止まっていたため、Quenvarをコマンドを受け付ける状態に戻しました。Quenvarの設定は消えている可能性があります。

書き込む前のQuenvarの内容は次のバックアップに保存してあります:
%1
%2</translation>
    </message>
    <message>
        <source>Quenvarが接続されていますが、hidrawノード %1 を開く権限がありません。</source>
        <translation>Quenvarが接続されていますが、hidrawノード %1 を開く権限がありません。</translation>
    </message>
    <message>
        <source>Quenvarが接続されていますが、USBデバイスノード %1 を開く権限がありません（このインターフェースの出力レポートはlibusbで送ります）。</source>
        <translation>Quenvarが接続されていますが、USBデバイスノード %1 を開く権限がありません（このインターフェースの出力レポートはlibusbで送ります）。</translation>
    </message>
    <message>
        <source>udevルール %1 がインストールされていません。</source>
        <translation>udevルール %1 がインストールされていません。</translation>
    </message>
    <message>
        <source>udevルール %1 はありますが、まだ有効になっていません。</source>
        <translation>udevルール %1 はありますが、まだ有効になっていません。</translation>
    </message>
    <message>
        <source>または、/etc/modprobe.d/quenvar.conf に %1 と書くと、usbhidが出力レポートを送るのでlibusbは要りません（次の起動から有効）。</source>
        <translation>または、/etc/modprobe.d/quenvar.conf に %1 と書くと、usbhidが出力レポートを送るのでlibusbは要りません（次の起動から有効）。</translation>
    </message>
    <message>
        <source>修正…</source>
        <translation>修正…</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>「修正…」はルールをインストールし、udevに読み込ませます（管理者として実行するため、パスワードを尋ねます）。</source>
        <translation>「修正…」はルールをインストールし、udevに読み込ませます（管理者として実行するため、パスワードを尋ねます）。</translation>
    </message>
    <message>
        <source>管理者として次のコマンドを実行してください:</source>
        <translation>管理者として次のコマンドを実行してください:</translation>
    </message>
    <message>
        <source>ルールをインストールしています…</source>
        <translation>ルールをインストールしています…</translation>
    </message>
    <message>
        <source>認証が取り消されました。</source>
        <translation>認証が取り消されました。</translation>
    </message>
    <message>
        <source>許可されませんでした（権限がないか、認証エージェントが動いていません）。</source>
        <translation>許可されませんでした（権限がないか、認証エージェントが動いていません）。</translation>
    </message>
    <message>
        <source>ルールをインストールできませんでした（終了コード %1）。</source>
        <translation>ルールをインストールできませんでした（終了コード %1）。</translation>
    </message>
    <message>
        <source>ルールは有効になりましたが、まだ開けません。Quenvarを挿し直してください。</source>
        <translation>ルールは有効になりましたが、まだ開けません。Quenvarを挿し直してください。</translation>
    </message>
    <message>
        <source>アクセス</source>
        <translation>アクセス</translation>
    </message>
</context>
</TS>
