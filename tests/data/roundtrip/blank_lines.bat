@echo off

   
	
echo after blanks
    echo indented
	echo tab indented
  	  echo mixed indent
@@echo double at
@ echo at space
echo user@@domain
echo trailing   

echo done
