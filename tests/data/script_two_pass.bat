./LauMin 40 1 "Encoding PASS 1"
./mencoder "/home/ann/Videos/clip.avi"  -subfont-autoscale 3  -subcp "latin1" -font "/home/ann/.cache/velmora-dazivedi/Vera.ttf"   -noodml  -nosound -vf pp=ac,scale=160:120,eq2=1.0:1.0:0.03:1.0,harddup  -sws 9   -ovc lavc -lavcopts vcodec=mpeg4:turbo:vhq:vmax_b_frames=0:vbitrate=248:vpass=1 -ffourcc DX50 -o "/home/ann/Videos/clip_Vorlin.avi" >> 1.txt 2>> 2.txt
echo RIEN >> 1.txt 2>> 2.txt
echo RIEN >> 1.txt 2>> 2.txt
echo ======================================================= >> 1.txt 2>> 2.txt
echo RIEN >> 1.txt 2>> 2.txt
echo RIEN >> 1.txt 2>> 2.txt
./LauMin VDub "/home/ann/Videos/clip_Vorlin.avi"
./LauMin 100 1 "Encoding PASS 2"
./mencoder "/home/ann/Videos/clip.avi"  -audio-preload 0.8 -audio-delay -0.1  -af volnorm  -srate 44100 -oac mp3lame -lameopts mode=0:cbr:br=96   -subfont-autoscale 3  -subcp "latin1" -font "/home/ann/.cache/velmora-dazivedi/Vera.ttf"   -noodml  -vf pp=ac,scale=160:120,eq2=1.0:1.0:0.03:1.0,harddup  -sws 9   -ovc lavc -lavcopts vcodec=mpeg4:vhq:vmax_b_frames=0:vbitrate=248:vpass=2 -ffourcc DX50 -o "/home/ann/Videos/clip_Vorlin.avi">> 1.txt 2>> 2.txt
echo RIEN >> 1.txt 2>> 2.txt
echo RIEN >> 1.txt 2>> 2.txt
echo RIEN >> 1.txt 2>> 2.txt
echo RIEN >> 1.txt 2>> 2.txt
echo ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~ >> 1.txt
echo ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~ >> 2.txt
echo RIEN >> 1.txt 2>> 2.txt
echo RIEN >> 1.txt 2>> 2.txt
./LauMin 100 5 "/home/ann/Videos/clip_Vorlin.avi"
