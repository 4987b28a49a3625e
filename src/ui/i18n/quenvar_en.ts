<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Caption</name>
    <message>
        <source>読み込み</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>リセット</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>復元</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>キーの割り当て方</source>
        <translation>How to assign a key</translation>
    </message>
</context>
<context>
    <name>Quenvar</name>
    <message>
        <source>キャンセルしました。</source>
        <translation>Cancelled.</translation>
    </message>
    <message>
        <source>読み出し中…</source>
        <translation>Reading…</translation>
    </message>
    <message>
        <source>バックアップを読み出し中…</source>
        <translation>Reading the backup…</translation>
    </message>
    <message>
        <source>書き込み中…</source>
        <translation>Writing…</translation>
    </message>
    <message>
        <source>照合中…</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>バックアップ: %1</source>
        <translation>Backup: %1</translation>
    </message>
    <message>
        <source>内容は同じです
%1</source>
        <translation>The adaptor already holds these profiles
%1</translation>
    </message>
    <message>
        <source>Device version Read Error!</source>
        <translation>Could not read the adaptor&apos;s version.</translation>
    </message>
    <message>
        <source>Read Profile error!</source>
        <translation>Could not read the profiles from the adaptor.</translation>
    </message>
    <message>
        <source>Device Rom Erase error!</source>
        <translation>Could not erase the adaptor&apos;s memory.</translation>
    </message>
    <message>
        <source>Device Rom Update error!</source>
        <translation>Could not send the profiles to the adaptor.</translation>
    </message>
    <message>
        <source>Device Rom Write error!</source>
        <translation>Could not write the profiles into the adaptor&apos;s memory.</translation>
    </message>
    <message>
        <source>Device Checksum Read error!</source>
        <translation>Could not read the adaptor&apos;s checksum.</translation>
    </message>
    <message>
        <source>Verify error!</source>
        <translation>Verify error: the adaptor did not confirm what was written.</translation>
    </message>
    <message>
        <source>Quenvar内の設定を読み込みました。</source>
        <translation>The settings were read from the Quenvar.</translation>
    </message>
    <message>
        <source>Quenvarに設定を保存しました。</source>
        <translation>The settings were written to the Quenvar.</translation>
    </message>
    <message>
        <source>Quenvar内の設定をリセットしました。</source>
        <translation>The settings in the Quenvar were reset to the factory defaults.</translation>
    </message>
    <message>
        <source>F1の設定内容は変更できません。</source>
        <translation>Profile F1 cannot be changed.</translation>
    </message>
    <message>
        <source>F1 Mode can&apos;t be cleared to black</source>
        <translation>Profile F1 cannot be cleared.</translation>
    </message>
    <message>
        <source>クリップボードの内容はプロファイルとして読めません。</source>
        <translation>The clipboard does not hold a profile.</translation>
    </message>
    <message>
        <source>クリップボードにプロファイルがありません。</source>
        <translation>There is no profile on the clipboard.</translation>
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
        <translation>This file is not a profile file: it is shorter than 4096 bytes or does not start with a key code.</translation>
    </message>
    <message>
        <source>上↑</source>
        <translation>Up ↑</translation>
    </message>
    <message>
        <source>下↓</source>
        <translation>Down ↓</translation>
    </message>
    <message>
        <source>左←</source>
        <translation>Left ←</translation>
    </message>
    <message>
        <source>右→</source>
        <translation>Right →</translation>
    </message>
    <message>
        <source>タッチパッド</source>
        <translation>Touchpad</translation>
    </message>
    <message>
        <source>左上↖</source>
        <translation>Up-left ↖</translation>
    </message>
    <message>
        <source>右上➚</source>
        <translation>Up-right ➚</translation>
    </message>
    <message>
        <source>左下↙</source>
        <translation>Down-left ↙</translation>
    </message>
    <message>
        <source>右下↘</source>
        <translation>Down-right ↘</translation>
    </message>
    <message>
        <source>特殊動作②</source>
        <translation>Special 2</translation>
    </message>
    <message>
        <source>特殊動作①</source>
        <translation>Special 1</translation>
    </message>
    <message>
        <source>特殊動作④</source>
        <translation>Special 4</translation>
    </message>
    <message>
        <source>特殊動作③</source>
        <translation>Special 3</translation>
    </message>
    <message>
        <source>十字キー</source>
        <translation>D-pad</translation>
    </message>
    <message>
        <source>ボタン                   連射/連射ホールド</source>
        <translation>Buttons                   Rapid fire/hold</translation>
    </message>
    <message>
        <source>ボタン</source>
        <translation>Buttons</translation>
    </message>
    <message>
        <source>左スティック</source>
        <translation>Left stick</translation>
    </message>
    <message>
        <source>十字キー/左スティック</source>
        <translation>D-pad / left stick</translation>
    </message>
    <message>
        <source>特殊動作</source>
        <translation>Special actions</translation>
    </message>
    <message>
        <source>マウス移動</source>
        <translation>Mouse movement</translation>
    </message>
    <message>
        <source>割り当て</source>
        <translation>Stick</translation>
    </message>
    <message>
        <source>マウスY軸</source>
        <translation>Y axis</translation>
    </message>
    <message>
        <source>デッドゾーン</source>
        <translation>Dead zone</translation>
    </message>
    <message>
        <source>マウス感度</source>
        <translation>Sensitivity</translation>
    </message>
    <message>
        <source>連射ホールド</source>
        <translation>Rapid hold</translation>
    </message>
    <message>
        <source>連射</source>
        <translation>Rapid fire</translation>
    </message>
    <message>
        <source>右スティック</source>
        <translation>Right stick</translation>
    </message>
    <message>
        <source>通常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>反転</source>
        <translation>Inverted</translation>
    </message>
    <message>
        <source>コピーライト</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Quenvar 設定 V1.03
キーボードとマウスの
割り当てを編集します</source>
        <translation>Quenvar Settings V1.03
Edits the keyboard and
mouse assignments</translation>
    </message>
    <message>
        <source>Quenvar&#x3000;設定エディタ&#x3000;V1.03</source>
        <translation>Quenvar Settings Editor V1.03</translation>
    </message>
    <message>
        <source>接続製品情報</source>
        <translation>Connected product</translation>
    </message>
    <message>
        <source>製品名: </source>
        <translation>Product: </translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>書き込み</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>リセット</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>読み込み</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>設定ファイル</source>
        <translation>Profile file</translation>
    </message>
    <message>
        <source>モード</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>初期値</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>日本語を表示できるフォントがありません。日本語の文字は四角で表示されます。fonts-noto-cjk か fonts-ipafont-gothic をインストールしてください。</source>
        <translation>No installed font covers Japanese: Japanese names will show as boxes. Install fonts-noto-cjk or fonts-ipafont-gothic.</translation>
    </message>
    <message>
        <source> (デモ / demo)</source>
        <translation> (demo)</translation>
    </message>
    <message>
        <source>スペース</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>左Ctrl</source>
        <translation>Left Ctrl</translation>
    </message>
    <message>
        <source>左Shift</source>
        <translation>Left Shift</translation>
    </message>
    <message>
        <source>左Alt</source>
        <translation>Left Alt</translation>
    </message>
    <message>
        <source>左Win</source>
        <translation>Left Win</translation>
    </message>
    <message>
        <source>右Ctrl</source>
        <translation>Right Ctrl</translation>
    </message>
    <message>
        <source>右Shift</source>
        <translation>Right Shift</translation>
    </message>
    <message>
        <source>右Alt</source>
        <translation>Right Alt</translation>
    </message>
    <message>
        <source>右Win</source>
        <translation>Right Win</translation>
    </message>
    <message>
        <source>マウス左</source>
        <translation>Left click</translation>
    </message>
    <message>
        <source>マウス右</source>
        <translation>Right click</translation>
    </message>
    <message>
        <source>マウス中</source>
        <translation>Middle click</translation>
    </message>
    <message>
        <source>マウスB4</source>
        <translation>Mouse 4</translation>
    </message>
    <message>
        <source>マウスB5</source>
        <translation>Mouse 5</translation>
    </message>
    <message>
        <source>&amp;コピーライト</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>やり直し</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Profile save OK</source>
        <translation>The profiles were saved.</translation>
    </message>
    <message>
        <source>キー入力</source>
        <translation>Press a key</translation>
    </message>
    <message>
        <source>プロファイルをコピー</source>
        <translation>Copy profile</translation>
    </message>
    <message>
        <source>プロファイルを貼り付け</source>
        <translation>Paste profile</translation>
    </message>
    <message>
        <source>初期値に戻す</source>
        <translation>Restore default</translation>
    </message>
    <message>
        <source>変更が保存されていません。保存しますか？</source>
        <translation>Your changes have not been saved. Save them?</translation>
    </message>
    <message>
        <source>保存しない</source>
        <translation>Don&apos;t Save</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>HSP Files (*.hsp);;All File (*.*)</source>
        <translation>Profile files (*.hsp);;All files (*.*)</translation>
    </message>
    <message>
        <source>未接続</source>
        <translation>not connected</translation>
    </message>
    <message>
        <source>「バックアップから復元…」で読み込み、モードごとに書き込むと元に戻せます。</source>
        <translation>To put it back, load it with &quot;Restore from backup…&quot; and write each mode.</translation>
    </message>
    <message>
        <source>バックアップから復元</source>
        <translation>Restore from backup</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>書き込んだモード</source>
        <translation>Taken before</translation>
    </message>
    <message>
        <source>今の設定との違い</source>
        <translation>Differs from the editor in</translation>
    </message>
    <message>
        <source>違いなし</source>
        <translation>no difference</translation>
    </message>
    <message>
        <source>その他</source>
        <translation>other bytes</translation>
    </message>
    <message>
        <source>読み込む</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>バックアップを読み込みました。Quenvarに戻すには、戻したいモードを選んで「書き込み」を押してください。</source>
        <translation>The backup was loaded. To put it into the Quenvar, choose each mode you want back and press &quot;Write&quot;.</translation>
    </message>
    <message>
        <source>バックアップから復元…</source>
        <translation>Restore from backup…</translation>
    </message>
    <message>
        <source>このファイルには、このエディタが書き込まない値があります: %1 個、%2。
そのまま読み込みました。Quenvarに書き込む前に確かめてください（quenvar-cli check で一覧できます）。</source>
        <translation>This file holds values that this editor never writes: %1 in all, in %2.
It was loaded as it is. Check them before you write to the Quenvar (quenvar-cli check lists them).</translation>
    </message>
    <message>
        <source>Quenvar内の %1 の設定（F1〜F12）を工場出荷時の設定に戻しますか？
エディタの %1 の設定も初期値になります。</source>
        <translation>Put the %1 profiles (F1 to F12) in the Quenvar back to the factory settings?
The editor&apos;s %1 profiles become the factory ones too.</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>アダプタ(&amp;A)</source>
        <translation>&amp;Adaptor</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>開く…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <source>上書き保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>名前を付けて保存…</source>
        <translation>Save As…</translation>
    </message>
    <message>
        <source>最近使ったファイル</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>次のプロファイル</source>
        <translation>Next Profile</translation>
    </message>
    <message>
        <source>前のプロファイル</source>
        <translation>Previous Profile</translation>
    </message>
    <message>
        <source>リセット…</source>
        <translation>Reset…</translation>
    </message>
    <message>
        <source>デバイス情報…</source>
        <translation>Device Information…</translation>
    </message>
    <message>
        <source>キーの割り当て方</source>
        <translation>How to assign a key</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>キーの割り当て方:
1. F2〜F12のタブを選びます（F1は固定で変更できません）。
2. 入力のボタンをクリックすると「キー入力」と表示されます。
3. 割り当てるキーを押すか、マウスの右・中・4・5ボタンをクリックします。少し待ってからもう一度左クリックすると左ボタン、ダブルクリックで空になります。
Esc、F1〜F12、Num Lockは割り当てられません。「キー入力」の間は、Ctrl+Zなどのキーもそのボタンに割り当てられます。</source>
        <translation>How to assign a key:
1. Choose a tab from F2 to F12 (F1 is fixed and cannot be changed).
2. Click an input&apos;s button: it shows &quot;Press a key&quot;.
3. Press the key, or click the right, middle, fourth or fifth mouse button. A second left click after a moment assigns the left button; a double click empties the input.
Esc, F1 to F12 and Num Lock cannot be assigned. While a button shows &quot;Press a key&quot;, keys such as Ctrl+Z are assigned to it too.</translation>
    </message>
    <message>
        <source>プロファイルファイル（.hsp）を開き、全モードのプロファイルをエディタに読み込みます。</source>
        <translation>Open a profile file (.hsp): the profiles of every mode come into the editor.</translation>
    </message>
    <message>
        <source>全モードのプロファイルを、横に表示しているファイルに保存します（まだなければ名前を尋ねます）。</source>
        <translation>Save the profiles of every mode to the file shown beside it (asks for a name when there is none yet).</translation>
    </message>
    <message>
        <source>Quenvarから %1 のプロファイル F1〜F12 を読み出し、エディタの %1 に入れます。</source>
        <translation>Read the %1 profiles F1 to F12 out of the Quenvar into the editor&apos;s %1.</translation>
    </message>
    <message>
        <source>エディタの %1 のプロファイル F1〜F12 をQuenvarに書き込みます。その前にQuenvarの内容をバックアップします。</source>
        <translation>Write the editor&apos;s %1 profiles F1 to F12 into the Quenvar, after a backup of what it holds.</translation>
    </message>
    <message>
        <source>Quenvarとエディタの %1 のプロファイルを工場出荷時の設定に戻します。確認のあと、その前にバックアップします。</source>
        <translation>Put the %1 profiles back to the factory settings, in the Quenvar and in the editor: asks first, and takes a backup before.</translation>
    </message>
    <message>
        <source>F1はQuenvarの固定プロファイルです。F2〜F12を選び、入力のボタンをクリックしてキーを押してください。</source>
        <translation>F1 is the adaptor&apos;s fixed profile: choose F2–F12, click an input, press a key.</translation>
    </message>
    <message>
        <source>マウスを動かしてからスティックが動き出すまでの遊び: 1 が最も小さく、9 が最も大きい。</source>
        <translation>How far the mouse moves before the stick does: 1 the least, 9 the most.</translation>
    </message>
    <message>
        <source>マウスの動きに対するスティックの速さ: 1 が最も遅く、9 が最も速い。</source>
        <translation>How fast the stick follows the mouse: 1 the slowest, 9 the fastest.</translation>
    </message>
    <message>
        <source>デバイス情報</source>
        <translation>Device Information</translation>
    </message>
    <message>
        <source>製品</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>バージョン応答</source>
        <translation>Version reply</translation>
    </message>
    <message>
        <source>インターフェース</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>パス</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>出力レポート</source>
        <translation>Output reports</translation>
    </message>
    <message>
        <source>Quenvarが見つかりません。</source>
        <translation>No Quenvar was found.</translation>
    </message>
    <message>
        <source>応答なし</source>
        <translation>no reply</translation>
    </message>
    <message>
        <source>プローブの報告をコピー</source>
        <translation>Copy the probe report</translation>
    </message>
    <message>
        <source>%1
Quenvarの内容は書き換えずにそのままにしました。</source>
        <translation>%1
The Quenvar was left as it was: nothing was written.</translation>
    </message>
    <message>
        <source>書き込む前のバックアップを保存できませんでした。
Quenvarの内容は書き換えずにそのままにしました。</source>
        <translation>The backup taken before writing could not be saved.
The Quenvar was left as it was: nothing was written.</translation>
    </message>
    <message>
        <source>%1

書き込む前のQuenvarの内容は次のバックアップに保存してあります:
%2
%3</source>
        <translation>%1

What the Quenvar held before the write is kept in this backup:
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
Read back and compared: the new settings are in the Quenvar.

What the Quenvar held before the write is kept in this backup:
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
Read back and compared: the new settings are not in the Quenvar.

What the Quenvar held before the write is kept in this backup:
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
What was written could not be read back and confirmed.

What the Quenvar held before the write is kept in this backup:
%2
%3</translation>
    </message>
    <message>
        <source>書き込んだ内容を読み出して照合できませんでした。

書き込む前のQuenvarの内容は次のバックアップに保存してあります:
%1
%2</source>
        <translation>What was written could not be read back and confirmed.

What the Quenvar held before the write is kept in this backup:
%1
%2</translation>
    </message>
    <message>
        <source>バックアップはまだありません。
書き込みとリセットの前に、Quenvarの内容がここに保存されます:
%1</source>
        <translation>There are no backups yet.
Before each write and reset, what the Quenvar holds is kept here:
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
        <translation>The clipboard does not hold a profile.
The field %1 is not valid.

Details: %2</translation>
    </message>
    <message>
        <source>クリップボードの内容はプロファイルとして読めません。
テキスト全体がプロファイルのJSONになっていません。

詳細: %1</source>
        <translation>The clipboard does not hold a profile.
The text is not a profile&apos;s JSON.

Details: %1</translation>
    </message>
    <message>
        <source>Quenvarは他のプログラムが使用中です。</source>
        <translation>Another program is using the Quenvar.</translation>
    </message>
    <message>
        <source>バツ</source>
        <translation>Cross</translation>
    </message>
    <message>
        <source>マル1</source>
        <translation>Circle 1</translation>
    </message>
    <message>
        <source>マル2</source>
        <translation>Circle 2</translation>
    </message>
    <message>
        <source>シカク</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>サンカク</source>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>連射なし</source>
        <translation>No rapid fire</translation>
    </message>
    <message>
        <source>変換</source>
        <translation>Henkan</translation>
    </message>
    <message>
        <source>無変換</source>
        <translation>Muhenkan</translation>
    </message>
    <message>
        <source>かな</source>
        <translation>Kana</translation>
    </message>
    <message>
        <source>半角/全角</source>
        <translation>Hankaku/Zenkaku</translation>
    </message>
    <message>
        <source>英数</source>
        <translation>Eisu</translation>
    </message>
    <message>
        <source>デッド %1</source>
        <translation>Dead %1</translation>
    </message>
    <message>
        <source>コピーしました。バグ報告に貼り付けてください。</source>
        <translation>Copied. Paste it into your bug report.</translation>
    </message>
    <message>
        <source>キーの表記</source>
        <translation>Key legends</translation>
    </message>
    <message>
        <source>キーボードに合わせる</source>
        <translation>As my keyboard</translation>
    </message>
    <message>
        <source>日本語 (JIS)</source>
        <translation>Japanese (JIS)</translation>
    </message>
    <message>
        <source>英語 (US)</source>
        <translation>English (US)</translation>
    </message>
    <message>
        <source>Quenvarの表記</source>
        <translation>The adaptor&apos;s names</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>割り当てを解除</source>
        <translation>Remove assignment</translation>
    </message>
    <message>
        <source>入力</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>キー</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>マウス</source>
        <translation>Mouse</translation>
    </message>
    <message>
        <source>テスト</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>コントローラー</source>
        <translation>Controller</translation>
    </message>
    <message>
        <source>印刷…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>画像として書き出す…</source>
        <translation>Export as image…</translation>
    </message>
    <message>
        <source>表示中のプロファイル</source>
        <translation>The profile shown</translation>
    </message>
    <message>
        <source>このモードの12プロファイルすべて</source>
        <translation>All twelve profiles of this mode</translation>
    </message>
    <message>
        <source>画像を書き出せませんでした: %1</source>
        <translation>The image could not be exported: %1</translation>
    </message>
    <message>
        <source>印刷できませんでした。</source>
        <translation>The sheet could not be printed.</translation>
    </message>
    <message>
        <source>キーかマウスボタンを押すと、それが動かす入力が光ります。Escで終わります。</source>
        <translation>Press a key or mouse button: the inputs it drives light up. Esc ends the test.</translation>
    </message>
    <message>
        <source>%1 → %2</source>
        <translation>%1 → %2</translation>
    </message>
    <message>
        <source>%1 はこのプロファイルでは何も動かしません。動かすプロファイル: %2</source>
        <translation>%1 drives nothing in this profile. Profiles where it does: %2</translation>
    </message>
    <message>
        <source>%1 はこのモードのどのプロファイルでも何も動かしません。</source>
        <translation>%1 drives nothing in any profile of this mode.</translation>
    </message>
    <message>
        <source>このキーは割り当てられません。</source>
        <translation>This key cannot be assigned.</translation>
    </message>
    <message>
        <source>%1 の割り当てを外しました</source>
        <translation>%1 no longer has %2</translation>
    </message>
    <message>
        <source>前回の書き込みが途中で止まっていたため、Quenvarをコマンドを受け付ける状態に戻しました。Quenvarの設定は消えている可能性があります。

書き込む前のQuenvarの内容は次のバックアップに保存してあります:
%1
%2</source>
        <translation>An earlier write was cut off part way, so the Quenvar was brought back to taking commands. Its settings may have been erased.

What the Quenvar held before that write is kept in this backup:
%1
%2</translation>
    </message>
    <message>
        <source>Quenvarが接続されていますが、hidrawノード %1 を開く権限がありません。</source>
        <translation>The adaptor is plugged in, but its hidraw node %1 may not be opened.</translation>
    </message>
    <message>
        <source>Quenvarが接続されていますが、USBデバイスノード %1 を開く権限がありません（このインターフェースの出力レポートはlibusbで送ります）。</source>
        <translation>The adaptor is plugged in, but its USB device node %1 may not be opened (this interface&apos;s output reports go through libusb).</translation>
    </message>
    <message>
        <source>udevルール %1 がインストールされていません。</source>
        <translation>The udev rule %1 is not installed.</translation>
    </message>
    <message>
        <source>udevルール %1 はありますが、まだ有効になっていません。</source>
        <translation>The udev rule %1 is there but not yet in effect.</translation>
    </message>
    <message>
        <source>または、/etc/modprobe.d/quenvar.conf に %1 と書くと、usbhidが出力レポートを送るのでlibusbは要りません（次の起動から有効）。</source>
        <translation>Alternatively, the line %1 in /etc/modprobe.d/quenvar.conf has usbhid send the output reports, and libusb is not needed (effective at the next boot).</translation>
    </message>
    <message>
        <source>修正…</source>
        <translation>Fix…</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy commands</translation>
    </message>
    <message>
        <source>「修正…」はルールをインストールし、udevに読み込ませます（管理者として実行するため、パスワードを尋ねます）。</source>
        <translation>Fix… installs the rule and has udev apply it (it runs as an administrator, so it asks for a password).</translation>
    </message>
    <message>
        <source>管理者として次のコマンドを実行してください:</source>
        <translation>Run these commands as an administrator:</translation>
    </message>
    <message>
        <source>ルールをインストールしています…</source>
        <translation>Installing the rule…</translation>
    </message>
    <message>
        <source>認証が取り消されました。</source>
        <translation>The authentication was dismissed.</translation>
    </message>
    <message>
        <source>許可されませんでした（権限がないか、認証エージェントが動いていません）。</source>
        <translation>Not authorised (not allowed, or no authentication agent is running).</translation>
    </message>
    <message>
        <source>ルールをインストールできませんでした（終了コード %1）。</source>
        <translation>The rule could not be installed (exit status %1).</translation>
    </message>
    <message>
        <source>ルールは有効になりましたが、まだ開けません。Quenvarを挿し直してください。</source>
        <translation>The rule is in effect, but the adaptor still cannot be opened. Plug it in again.</translation>
    </message>
    <message>
        <source>アクセス</source>
        <translation>Access</translation>
    </message>
</context>
</TS>
